#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A file's name on disk is bytes, not text. Most names are UTF-8, but a school's sounds unzipped from Windows
// archives keep their names in GBK bytes (上课.wav as C9 CF BF CE 2E 77 61 76), and the timetables, GBK text
// themselves, name such files as text. The program shows and matches every name as text, and reaches each
// file by the bytes its name really has.
namespace nameBytes {

// The text a name stands for: its bytes read as UTF-8 when they are UTF-8, else read as GBK (a byte that is
// neither shows as U+FFFD).
QString toText(const QByteArray& name);

// The bytes by which a path given as text reaches what is there: each name of the path in UTF-8 or, where
// nothing of that UTF-8 name is there but something of its GBK bytes is, in GBK. UTF-8 wins when both are
// there. From the first name that is there in neither form on, the path is UTF-8, as a new file is named.
QByteArray pathBytes(const QString& path);

// The path as text of a path given in bytes: each name read as toText reads it, so that pathBytes leads back
// to the same bytes (unless a UTF-8 name of the same text stands beside it).
QString pathText(const QByteArray& path);

// Whether the path, reached as pathBytes reaches it, is a plain file or a link to one.
bool isPlainFile(const QString& path);

// The names in a folder given in bytes, without "." and ".."; in the order the file system gives them.
// Returns false, with errno set, when the folder cannot be read.
bool folderEntries(const QByteArray& folder, QList<QByteArray>& names);

} // namespace nameBytes
