#pragma once

#include <QLockFile>
#include <QString>

// One running copy per user: a lock file that a crashed copy does not leave held (the lock records the
// holder's process, and a lock whose process is gone is taken over).
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath);
    // False when another running process holds the lock.
    bool tryAcquire();
    bool held() const { return lock_.isLocked(); }

    // Whether a running process holds the lock at lockPath, without taking it.
    static bool isHeldByAnother(const QString& lockPath);

private:
    QLockFile lock_;
};
