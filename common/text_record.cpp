/*
 * Writes and reads comma-separated text records: texts are GBK in double quotes, numbers are bare,
 * and each record ends with CR LF. TextRecordWriter collects the records' bytes and saves them in
 * one atomic write. TextRecordReader loads a whole file through readPlainFile, or takes bytes
 * given to setBytes, and walks them with one position; each read takes the next item, whatever
 * line it stands on. The try reads give nullopt for a missing or bad item, while the plain reads
 * give an empty text or 0 and set a sticky failure flag.
 */
#include "common/text_record.h"

#include "common/gbk.h"

#include <cmath>

QString stripRecordBreakers(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('"'));
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

// True only when writing the text loses nothing: no quote, CR or LF would be stripped, and every
// character has a GBK form.
bool recordHoldsExactly(const QString& text) {
    return stripRecordBreakers(text).size() == text.size() && gbk::canEncode(text);
}

QByteArray TextItem::encoded() const {
    if (const auto* text = std::get_if<QString>(&value_)) {
        // Quotes are removed first because the reader ends a quoted text at the next quote, so one
        // inside would cut the item short.
        return '"' + gbk::encode(stripRecordBreakers(*text)) + '"';
    }
    return QByteArray::number(std::get<std::int32_t>(value_));
}

void TextRecordWriter::WriteRecord(const std::vector<TextItem>& items) {
    bool first = true;
    for (const auto& item : items) {
        if (!first) {
            bytes_ += ',';
        }
        first = false;
        bytes_ += item.encoded();
    }
    bytes_ += "\r\n";
}

FileResult TextRecordWriter::save(const QString& path) const {
    return writeFileAtomically(path, bytes_);
}

bool TextRecordReader::open(const QString& path) {
    PlainFileRead file = readPlainFile(path);
    openStatus_ = file.status;
    data_ = std::move(file.bytes);
    pos_ = 0;
    failed_ = false;
    endedInsideText_ = false;
    // TooLarge still opens: the reader then holds the file's first maxBytes, and the caller
    // decides whether to use them.
    return openStatus_ == PlainFileStatus::Ok || openStatus_ == PlainFileStatus::TooLarge;
}

void TextRecordReader::setBytes(QByteArray bytes) {
    openStatus_ = PlainFileStatus::Ok;
    data_ = std::move(bytes);
    pos_ = 0;
    failed_ = false;
    endedInsideText_ = false;
}

bool TextRecordReader::restIsBlank() const {
    for (qsizetype i = pos_; i < data_.size(); ++i) {
        const char c = data_[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return false;
        }
    }
    return true;
}

// GBK trail bytes are 0x40 and above, so the delimiters below never occur inside a Chinese character and
// the scan can work on bytes.
std::optional<QByteArray> TextRecordReader::nextRawItem() {
    if (AtEnd()) {
        return std::nullopt;
    }
    const qsizetype n = data_.size();
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (pos_ < n && (data_[pos_] == ' ' || data_[pos_] == '\t')) {
        ++pos_;
    }
    QByteArray item;
    if (pos_ < n && data_[pos_] == '"') {
        // A text with no closing quote takes the rest of the data as its content, and the fact is
        // kept in endedInsideText_.
        const qsizetype close = data_.indexOf('"', pos_ + 1);
        const qsizetype end = close < 0 ? n : close;
        endedInsideText_ = endedInsideText_ || close < 0;
        item = data_.mid(pos_ + 1, end - pos_ - 1);
        pos_ = close < 0 ? n : close + 1;
        // Anything between the closing quote and the delimiter is not part of the item.
        while (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) {
            ++pos_;
        }
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) {
            ++pos_;
        }
        item = data_.mid(start, pos_ - start);
        // Unquoted items lose their trailing blanks as well as their leading ones: " 12 ," gives
        // "12".
        while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t')) {
            item.chop(1);
        }
    }
    // Only the one delimiter that ended the item is consumed, with CR LF counted as one, so the
    // next call starts at the next item, whether on this line or the next.
    if (pos_ < n) {
        if (data_[pos_] == ',') {
            ++pos_;
        } else if (data_[pos_] == '\r') {
            ++pos_;
            if (pos_ < n && data_[pos_] == '\n') {
                ++pos_;
            }
        } else if (data_[pos_] == '\n') {
            ++pos_;
        }
    }
    return item;
}

std::optional<std::int64_t> TextRecordReader::nextNumber(std::int64_t min, std::int64_t max) {
    const auto raw = nextRawItem();
    if (!raw) {
        return std::nullopt;
    }
    const QByteArray text = raw->trimmed();
    if (text.isEmpty()) {
        // An empty field reads as 0, not as a failure: "1,,2" gives 1, 0 and 2.
        return 0;
    }
    // The written form is an optional sign and digits; a decimal fraction is accepted and rounded.
    qsizetype i = 0;
    if (text[0] == '-' || text[0] == '+') {
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    // Rounded to the nearest whole number, with ties to even under the default rounding mode:
    // "2.5" gives 2 and "3.5" gives 4. A lone "." has already been refused for having no digit.
    const double value = std::nearbyint(text.toDouble());
    // A value out of range is refused, not clamped: 40000 read as an Int16 gives nullopt.
    if (value < static_cast<double>(min) || value > static_cast<double>(max)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

std::optional<QString> TextRecordReader::tryReadText() {
    const auto raw = nextRawItem();
    if (!raw) {
        return std::nullopt;
    }
    return gbk::decode(*raw);
}

std::optional<std::int16_t> TextRecordReader::tryReadInt16() {
    const auto n = nextNumber(INT16_MIN, INT16_MAX);
    if (!n) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*n);
}

std::optional<std::int32_t> TextRecordReader::tryReadInt32() {
    const auto n = nextNumber(INT32_MIN, INT32_MAX);
    if (!n) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*n);
}

QString TextRecordReader::ReadText() {
    auto v = tryReadText();
    // Once set, failed_ stays set until open or setBytes is called, so a caller can check it once
    // after a run of reads.
    failed_ = failed_ || !v;
    return v.value_or(QString());
}

std::int16_t TextRecordReader::ReadInt16() {
    auto v = tryReadInt16();
    failed_ = failed_ || !v;
    return v.value_or(0);
}

std::int32_t TextRecordReader::ReadInt32() {
    auto v = tryReadInt32();
    failed_ = failed_ || !v;
    return v.value_or(0);
}
