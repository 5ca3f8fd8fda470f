#pragma once

#include "platform/drive_types.h"

#include <QHash>

// Drives listed by their folder take the listed type; the others are asked of the real file system.
class FakeDriveTypes : public DriveTypes {
public:
    DriveType typeOf(const QString& absolutePath) const override {
        const QString drive = driveFolderOf(absolutePath);
        return types.contains(drive) ? types.value(drive) : SystemDriveTypes().typeOf(absolutePath);
    }
    QHash<QString, DriveType> types;
};
