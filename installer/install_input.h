#pragma once

#include <QString>
#include <functional>
#include <optional>

// The checks of what the user typed into the installer window, free of widgets.
namespace setup {

// Whether text can be stored in the data files as it is: a double quote or a line break would end an
// item early, and a character outside GBK would come back as '?'.
bool isStorableText(const QString& text);

enum class UnitNameProblem { None, Empty, TooShort, Unstorable };
// trimmed: the unit name without its leading and trailing blanks.
UnitNameProblem checkUnitName(const QString& trimmed);

// The kinds of failure the start button reports, each with its own message.
enum class InstallFailure {
    None,
    DeviceUnavailable, // the path's top folder (its "drive") does not exist
    ProgramRunning,    // the main program runs and would write over the new installation
    Other,             // any folder that cannot be made: no rights, read-only, a file in the way
};

// The top folder of an absolute path, which stands for its drive: "/media" of "/media/usb/x". A path of
// one level lies on the root, which always exists, so it has none ("").
QString topFolder(const QString& absolutePath);

// The root alone gets the default folder name below it, as a drive letter alone would.
QString normaliseInstallPath(const QString& absolutePath);

// Makes one folder; returns 0 or the errno of the failure.
using FolderMaker = std::function<int(const QString& path)>;
int makeFolderWithMkdir(const QString& path);
InstallFailure failureOfErrno(int error);

// Makes every missing folder of the chain down to installPath; folders made before a failure stay. An
// install path that exists but is no folder, or cannot be written, is a failure too, since nothing could
// be installed into it.
InstallFailure createFolderChain(const QString& installPath, const FolderMaker& makeFolder);

QString withoutTrailingSeparators(const QString& path);

// The check of the installer's own folder that runs when the start-up probe failed.
enum class FolderNameProblem { None, DoubleByte, HighByte };
FolderNameProblem checkFolderName(const QString& folder);

// The unit name of an installation at typedPath (taken exactly as typed), or nothing when no complete
// installation lies there or its settings file has no first item.
std::optional<QString> previousUnitName(const QString& typedPath);

} // namespace setup
