#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Every file the programs write or copy goes first to a temporary file beside its target and is then
// renamed over the target's name (replacement_file.h). A write cut short by a kill leaves that temporary file
// behind, so its name must tell it apart from every file a user keeps: it begins with ".belvora-part-"
// (hidden, and no name a person gives a copy of their own), then the target's name, a dot and six letters or
// digits. The clean-up of leftovers removes such names and no other; the copies of backups and restores never
// take them.

// Creates a new temporary file for the target named targetName (in the file system's encoding) in the
// folder open as folder (an O_PATH descriptor serves), with mode before the umask: never through a link, and
// never over a file that is there. A long target's name is cut, at a character's boundary, so that the
// temporary name fits the folder's limit. Returns the descriptor and sets temporaryName; -1 with errno set
// when no file could be made.
int createTemporaryFor(int folder, const QByteArray& targetName, mode_t mode, QByteArray& temporaryName);

// Whether a name is that of such a temporary file; when no write is running, it is a leftover of one.
bool isTemporaryName(const QByteArray& fileName);
bool isTemporaryName(const QString& fileName);
