#pragma once

#include "platform/runtime_folder.h"

#include <QLockFile>
#include <QString>

class Messages;

enum class InstanceLock {
    Acquired,
    HeldByRunningCopy, // another running copy holds the lock
    Failed,            // no lock could be taken at all: see failure()
};

// One running copy per user: a lock file that a crashed copy does not leave held (the lock records the
// holder's process, and a lock whose process is gone is taken over). The lock's folder must be the
// user's own: a lock another user can take or remove would let that user stop the program.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath);
    InstanceLock acquire();
    // True when the lock is held now.
    bool tryAcquire() { return acquire() == InstanceLock::Acquired; }
    bool held() const { return lock_.isLocked(); }
    // Why the lock could not be taken, naming its folder.
    QString failure() const { return failure_; }

    // Whether a running process holds the lock at lockPath, without taking it.
    static bool isHeldByAnother(const QString& lockPath);

private:
    QLockFile lock_;
    PrivateFolder folder_;
    QString failure_;
};

// Takes the lock, or says why not: "该软件已经在运行。" when a running copy holds it, an error naming the
// folder when no lock can be taken. False when the program is to end.
bool acquireOrExplain(SingleInstance& instance, Messages& messages);
