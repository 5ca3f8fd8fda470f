#include "platform/single_instance.h"

#include <QCoreApplication>

SingleInstance::SingleInstance(const QString& lockPath) : lock_(lockPath) {
    // A live holder never lets go of its lock, so age alone must not make it stale.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire() {
    if (lock_.isLocked()) {
        return true;
    }
    return lock_.tryLock(0);
}

bool SingleInstance::isHeldByAnother(const QString& lockPath) {
    QLockFile probe(lockPath);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    if (probe.error() != QLockFile::LockFailedError) {
        return false;
    }
    qint64 pid = 0;
    QString host;
    QString app;
    if (probe.getLockInfo(&pid, &host, &app)) {
        return pid != QCoreApplication::applicationPid();
    }
    return true;
}
