#pragma once

#include "common/atomic_file.h"
#include "common/plain_file.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The line format of every data file: items separated by commas, text in double quotes (nothing escaped),
// whole numbers bare in decimal, lines ending CR LF, text in GBK.

// A double quote, CR or LF would break a text item; they are dropped before anything is written.
QString stripRecordBreakers(const QString& text);
// True when a text item holds text exactly as it is: it has none of those characters, and every character
// survives GBK.
bool recordHoldsExactly(const QString& text);

class TextItem {
public:
    TextItem(const QString& text) : value_(text) {}
    TextItem(const char* text) : value_(QString::fromUtf8(text)) {}
    TextItem(std::int32_t number) : value_(number) {}

    QByteArray encoded() const;

private:
    std::variant<QString, std::int32_t> value_;
};

// Collects records in memory and writes them in one piece, through a temporary file and a rename.
class TextRecordWriter {
public:
    void WriteRecord(const std::vector<TextItem>& items);
    const QByteArray& bytes() const { return bytes_; }
    FileResult save(const QString& path) const;

private:
    QByteArray bytes_;
};

// Reads items one at a time, whatever lines they lie on. A failed read (past the end, a number that is no
// number or out of range) returns an empty text or 0 and marks the reader failed; the try forms report the
// failure of that one item and leave the reader usable.
class TextRecordReader {
public:
    // False when the file is missing or cannot be read: only a regular file is read, so a device or a named
    // pipe never holds the program up. Of a file larger than 1 MiB the first 1 MiB is read, to be taken as
    // a damaged file that ends there (cutAtLimit). openStatus() says what was found.
    bool open(const QString& path);
    PlainFileStatus openStatus() const { return openStatus_; }
    bool cutAtLimit() const { return openStatus_ == PlainFileStatus::TooLarge; }
    void setBytes(QByteArray bytes);

    QString ReadText();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();

    std::optional<QString> tryReadText();
    std::optional<std::int16_t> tryReadInt16();
    std::optional<std::int32_t> tryReadInt32();

    bool AtEnd() const { return pos_ >= data_.size(); }
    // Nothing but blanks and line ends is left.
    bool restIsBlank() const;
    bool failed() const { return failed_; }
    // A text item ran into the end of the file before its closing quote.
    bool endedInsideText() const { return endedInsideText_; }
    // The whole content, as read.
    const QByteArray& bytes() const { return data_; }

private:
    std::optional<QByteArray> nextRawItem();
    std::optional<std::int64_t> nextNumber(std::int64_t min, std::int64_t max);

    QByteArray data_;
    qsizetype pos_ = 0;
    bool failed_ = false;
    bool endedInsideText_ = false;
    PlainFileStatus openStatus_ = PlainFileStatus::Ok;
};
