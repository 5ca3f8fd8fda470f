#pragma once

#include "common/atomic_file.h"

#include <QByteArray>
#include <QString>

// Whether the file copied may be reached through a symbolic link, as the file itself or as the folder it
// lies in. The program's own folders may hold links that their owner made; a folder that someone else can
// write to may hold links planted there.
enum class SourceLinks { Follow, Refuse };
// Whether the folder written into may itself be a symbolic link (its last name only).
enum class FolderLinks { Follow, Refuse };

// Copies src to dst through a temporary file in dst's folder (see temporary_name.h) and a rename over dst's
// name, so that whatever stands at dst (a file, or a link, which is replaced and never written through) is
// replaced whole or not at all. A new file takes src's permissions within the umask; a replaced plain file
// keeps its own permission bits, owner and group (see replacement_file.h). A dst that is src itself is left
// alone. A failure says why in fileProblem's words.
// Paths given as text reach GBK-named files too (see file_name_bytes.h).
FileResult copyFileReplacingName(const QString& src, const QString& dst, SourceLinks sourceLinks,
                                 FolderLinks folderLinks);
// The same for paths given as the bytes of their names, so a copy can keep a name that is no UTF-8.
FileResult copyFileReplacingName(const QByteArray& src, const QByteArray& dst, SourceLinks sourceLinks,
                                 FolderLinks folderLinks);
