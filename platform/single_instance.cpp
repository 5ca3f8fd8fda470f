/*
 * Keeps one running copy per user with a QLockFile whose folder is checked only once, when the
 * object is made. acquire tries the lock without waiting and sorts the outcome into taken, held by
 * a running copy, or failed with a message naming the folder. acquireOrExplain turns the last two
 * outcomes into message boxes.
 */
#include "platform/single_instance.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(lockPath), folder_(checkPrivateFolder(QFileInfo(lockPath).absolutePath(), ::geteuid())) {
    // A live holder never lets go of its lock, so age alone must not make it stale.
    lock_.setStaleLockTime(0);
}

InstanceLock SingleInstance::acquire() {
    // A call made after the lock is already held reports success without locking again.
    if (lock_.isLocked()) {
        return InstanceLock::Acquired;
    }
    // A folder problem skips the attempt altogether and becomes the reason given in the failure
    // text.
    QString why = folder_.problem;
    if (why.isEmpty()) {
        if (lock_.tryLock(0)) {
            return InstanceLock::Acquired;
        }
        switch (lock_.error()) {
        case QLockFile::LockFailedError:
            return InstanceLock::HeldByRunningCopy;
        case QLockFile::PermissionError:
            why = QString::fromUtf8("没有在这个文件夹中建立文件的权限");
            break;
        default:
            why = QString::fromUtf8("无法建立锁文件");
            break;
        }
    }
    failure_ = QString::fromUtf8("无法在文件夹“%1”中建立运行锁：%2。软件不能运行。").arg(folder_.path, why);
    return InstanceLock::Failed;
}

bool SingleInstance::isHeldByAnother(const QString& lockPath) {
    QLockFile probe(lockPath);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    // Any error other than a held lock, such as missing permission, counts as not held.
    if (probe.error() != QLockFile::LockFailedError) {
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString app;
    if (probe.getLockInfo(&pid, &host, &app)) {
        // This process holding the lock is not another.
        return pid != QCoreApplication::applicationPid();
    }
    return true;
}

bool acquireOrExplain(SingleInstance& instance, Messages& messages) {
    switch (instance.acquire()) {
    case InstanceLock::Acquired:
        return true;
    case InstanceLock::HeldByRunningCopy:
        messages.show({QString::fromUtf8("该软件已经在运行。"), QString::fromUtf8("系统提示"),
                       MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
        return false;
    case InstanceLock::Failed:
        break;
    }
    messages.show({instance.failure(), QString::fromUtf8("错误提示"), MessageIcon::Critical,
                   MessageButtons::Ok, MessageAnswer::Ok});
    return false;
}
