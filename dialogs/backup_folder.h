#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DriveTypes;

// The checks and folder names of backing up and restoring the music and table folders.

inline constexpr const char* kMusicFolderName = "music";
inline constexpr const char* kTableFolderName = "table";

// zv followed by year, month and day without leading zeros, in the home folder: ~/zv202635 on 5 March 2026.
QString defaultBackupFolder(const QString& homeFolder, const QDate& date);

// The path without its trailing slashes; the root stays "/".
QString withoutTrailingSlashes(const QString& path);

enum class FolderFault {
    None,
    Empty,
    BadPath,      // not an absolute path, or a backup onto the program's own folders
    MissingDrive, // the drive's folder does not exist
    ReadOnlyDrive,
    NoFolder,   // restore: nothing of that name
    Incomplete, // restore: music or table is missing
};

// A backup may go anywhere the program does not read its own files from.
FolderFault checkBackupFolder(const QString& typed, const QString& programFolder, const DriveTypes& drives);
// A restore needs a folder holding both music and table; a read-only medium serves.
FolderFault checkRestoreFolder(const QString& typed, const DriveTypes& drives);

// True when path is folder or lies inside it, links followed as far as the path exists.
bool isSameOrInside(const QString& path, const QString& folder);

// The folders from the outermost missing one down to path itself, each to be made unless something of
// that name exists by then.
QStringList folderChain(const QString& path);
