#pragma once

#include <QByteArray>
#include <QString>

// The data files of existing installations are GBK; every file this program writes stays GBK so that
// older copies and hand-edited files keep working.
namespace gbk {

// Characters that GBK cannot hold become '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// True when every byte belongs to a character that GBK defines.
bool isValid(const QByteArray& bytes);
// True when every character of text survives a round trip through GBK.
bool canEncode(const QString& text);
// The text without the characters that do not survive a round trip through GBK (Korean, most emoji, many
// accented letters), so that what is kept is exactly what a file will hold.
QString dropUnencodable(const QString& text);

} // namespace gbk
