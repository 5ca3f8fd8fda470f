#pragma once

#include <QString>

// Linux has no drive letters. A path's "drive" is the folder it starts in: its top folder, or the mount
// folder of a removable medium under /media/<user>/<name> or /run/media/<user>/<name>.
enum class DriveType {
    Missing,  // the drive's folder does not exist (an unplugged medium, a mistyped top folder)
    ReadOnly, // a read-only file system, such as a CD
    Fixed,
};

// The drive's folder of an absolute path.
QString driveFolderOf(const QString& absolutePath);

class DriveTypes {
public:
    virtual ~DriveTypes() = default;
    virtual DriveType typeOf(const QString& absolutePath) const = 0;
};

// Asks the file system: the drive's folder must exist, and the nearest existing folder of the path
// tells whether its file system can be written.
class SystemDriveTypes : public DriveTypes {
public:
    DriveType typeOf(const QString& absolutePath) const override;
};
