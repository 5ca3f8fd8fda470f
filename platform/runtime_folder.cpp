/*
 * Finds and prepares the per-user folder for the instance locks and the close-request socket, and
 * refuses any entry that is a link, belongs to another user or can be written by group or others.
 * runtimeFolder prefers a subfolder of XDG_RUNTIME_DIR, but only when that folder itself passes
 * the check. Otherwise it uses a subfolder of the cache folder. Each of the three path functions
 * calls runtimeFolder anew, so each call may create, tighten and check the folder again.
 */
#include "platform/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PrivateFolder checkPrivateFolder(const QString& path, uid_t owner) {
    PrivateFolder folder{path, {}};
    struct stat info {};
    // lstat, not stat: a symbolic link is judged as itself and so refused as not a folder instead
    // of being followed.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        folder.problem = systemError(errno);
    } else if (!S_ISDIR(info.st_mode)) {
        folder.problem = QString::fromUtf8("这不是一个文件夹");
    } else if (info.st_uid != owner) {
        folder.problem = QString::fromUtf8("这个文件夹属于其他用户");
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        folder.problem = QString::fromUtf8("其他用户也可以写入这个文件夹");
    }
    return folder;
}

PrivateFolder preparePrivateFolder(const QString& path, uid_t owner) {
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // EEXIST is no failure here: an existing entry goes on to be tightened and checked, and the
    // check refuses it if it is no private folder.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return {path, systemError(errno)};
    }
    struct stat info {};
    // Only a real folder of the user's own is tightened; anything else is left for the check to refuse.
    if (::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(name.constData(), S_IRWXU);
    }
    return checkPrivateFolder(path, owner);
}

PrivateFolder runtimeFolder() {
    const uid_t me = ::geteuid();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder inherited from another user (after su, for instance) is not ours to use.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && checkPrivateFolder(runtime, me).usable()) {
        return preparePrivateFolder(runtime + QStringLiteral("/belvora"), me);
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location known, the fallback is .cache under the home folder.
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.cache");
    }
    return preparePrivateFolder(base + QStringLiteral("/belvora-runtime"), me);
}

QString mainProgramLockPath() {
    return runtimeFolder().path + QStringLiteral("/zv.lock");
}

QString setupLockPath() {
    return runtimeFolder().path + QStringLiteral("/setup.lock");
}

QString closeRequestServerPath() {
    return runtimeFolder().path + QLatin1Char('/') + QString::fromUtf8(kApplicationTitle);
}
