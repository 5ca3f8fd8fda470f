/*
 * Maps file names between text and the bytes they have on disk, where a name may be UTF-8 or GBK.
 * pathBytes probes each name with lstat to find which encoding is really there. toText and
 * pathText decode bytes back, trying UTF-8 first. isPlainFile and folderEntries reach and list
 * files by those real bytes.
 */
#include "common/file_name_bytes.h"

#include "common/gbk.h"

#include <QStringDecoder>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool isThere(const QByteArray& path) {
    struct stat info {};
    // lstat does not follow a link, so a link that leads nowhere still counts as there.
    return ::lstat(path.constData(), &info) == 0;
}

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace nameBytes {

QString toText(const QByteArray& name) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(name);
    // A stateless decoder reports any invalid sequence through hasError, so a name that is not
    // wholly UTF-8 is read as GBK instead.
    if (!utf8.hasError()) {
        return text;
    }
    return gbk::decode(name);
}

QByteArray pathBytes(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    // Fast path: the whole path exists as UTF-8, or is empty. Only otherwise is each name probed
    // on its own.
    if (utf8.isEmpty() || isThere(utf8)) {
        return utf8;
    }
    // Something along the path is not there in UTF-8: go name by name from the top.
    const QStringList names = path.split(QLatin1Char('/'));
    QByteArray reached;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            reached += '/';
        }
        const QString& name = names.at(i);
        if (name.isEmpty()) {
            continue; // the root, or a doubled slash
        }
        const QByteArray asUtf8 = reached + name.toUtf8();
        if (isThere(asUtf8)) {
            reached = asUtf8;
            continue;
        }
        // An ASCII name has the same bytes in GBK, so only a name with other characters that GBK
        // can hold is worth a second probe.
        if (!isAscii(name) && gbk::canEncode(name)) {
            const QByteArray asGbk = reached + gbk::encode(name);
            if (isThere(asGbk)) {
                reached = asGbk;
                continue;
            }
        }
        // Neither is there: the rest is named as it would be made.
        reached = asUtf8;
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            reached += '/' + names.at(j).toUtf8();
        }
        return reached;
    }
    return reached;
}

QString pathText(const QByteArray& path) {
    const QList<QByteArray> names = path.split('/');
    QStringList texts;
    texts.reserve(names.size());
    for (const QByteArray& name : names) {
        texts << toText(name);
    }
    return texts.join(QLatin1Char('/'));
}

bool isPlainFile(const QString& path) {
    struct stat info {};
    return ::stat(pathBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderEntries(const QByteArray& folder, QList<QByteArray>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) {
        return false;
    }
    // readdir returns null both at the end and on error, so errno is cleared before each call to
    // tell the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            names << name;
        }
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    // closedir may change errno, so the read error is put back for the caller.
    errno = readError;
    return readError == 0;
}

} // namespace nameBytes
