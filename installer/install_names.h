#pragma once

#include "platform/desktop_entry.h"

// Where the installer finds its package (relative to its own folder) and what it leaves in the install
// folder. The main program, the installer and the uninstaller are "zv", "setup" and "uninstzv".
namespace setup {

// The package, beside setup.
inline constexpr const char* kPackageProgram = "zv/zv";
inline constexpr const char* kPackageTemplate = "zv/zvcsh.txt";
inline constexpr const char* kPackageUninstaller = "zv/uninstzv";
inline constexpr const char* kPackageIcon = "zv/belvora.png";
inline constexpr const char* kPackageHelp = "zvhelp.html";
inline constexpr const char* kPackageMusic = "music";

// The install folder.
inline constexpr const char* kProgramName = "zv";
inline constexpr const char* kUninstallerName = "uninstzv";
inline constexpr const char* kIconName = kProgramIconName;
inline constexpr const char* kHelpFileName = "zvhelp.html";
inline constexpr const char* kSettingsName = "zv.log";
inline constexpr const char* kMusicFolderName = "music";
inline constexpr const char* kTableFolderName = "table";

// The menu group, its two links and the desktop link.
inline constexpr const char* kGroupName = "Belvora";
inline constexpr const char* kProgramLinkName = "Belvora";
inline constexpr const char* kUninstallLinkName = "卸载软件";
inline constexpr const char* kDesktopLinkName = "Belvora";

// The default install folder, inside the home folder.
inline constexpr const char* kDefaultFolderName = "Belvora";

} // namespace setup
