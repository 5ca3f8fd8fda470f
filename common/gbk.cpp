#include "common/gbk.h"

#include <QList>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion with iconv; an unconvertible or invalid input character is replaced and counted.
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& replacement,
                   int inStep, int* replaced) {
    QByteArray out;
    if (replaced) {
        *replaced = 0;
    }
    if (in.isEmpty()) {
        return out;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return out;
    }
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            const auto used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: skip the offending input character and put the replacement in its place.
        if (outLeft < static_cast<size_t>(replacement.size())) {
            const auto used = outPtr - out.data();
            out.resize(out.size() * 2 + replacement.size());
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        memcpy(outPtr, replacement.constData(), static_cast<size_t>(replacement.size()));
        outPtr += replacement.size();
        outLeft -= static_cast<size_t>(replacement.size());
        const size_t step = std::min(inLeft, static_cast<size_t>(inStep));
        inPtr += step;
        inLeft -= step;
        if (replaced) {
            ++*replaced;
        }
    }
    out.resize(outPtr - out.data());
    iconv_close(cd);
    return out;
}

// QString::toUcs4 gives host-order code points.
const char* hostUtf32() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE";
}

QByteArray toUtf32(const QString& text) {
    const auto ucs4 = text.toUcs4();
    // The list of an empty text may have no storage at all: nothing to copy then.
    if (ucs4.isEmpty()) {
        return {};
    }
    QByteArray utf32(ucs4.size() * 4, Qt::Uninitialized);
    memcpy(utf32.data(), ucs4.constData(), static_cast<size_t>(utf32.size()));
    return utf32;
}

} // namespace

namespace gbk {

QByteArray encode(const QString& text) {
    // UTF-32 input makes "skip one character" a fixed four-byte step.
    return convert("GBK", hostUtf32(), toUtf32(text), QByteArray("?"), 4, nullptr);
}

QString decode(const QByteArray& bytes) {
    // A broken byte is skipped one at a time and shown as U+FFFD, so the rest of the line survives.
    const QByteArray utf8 = convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1, nullptr);
    return QString::fromUtf8(utf8);
}

bool isValid(const QByteArray& bytes) {
    int replaced = 0;
    convert("UTF-8", "GBK", bytes, QByteArray("\xEF\xBF\xBD"), 1, &replaced);
    return replaced == 0;
}

bool canEncode(const QString& text) {
    int replaced = 0;
    convert("GBK", hostUtf32(), toUtf32(text), QByteArray("?"), 4, &replaced);
    return replaced == 0;
}

QString dropUnencodable(const QString& text) {
    if (decode(encode(text)) == text) {
        return text;
    }
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (decode(encode(one)) == one) {
            kept += one;
        }
    }
    return kept;
}

} // namespace gbk
