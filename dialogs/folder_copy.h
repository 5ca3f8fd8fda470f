#pragma once

#include "common/atomic_file.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

// Copies a file's bytes over another through a temporary file and a rename; tests put slow or failing
// copies in its place.
using FileCopier = std::function<FileResult(const QString& from, const QString& to)>;

// What a backup or a restore does on disk.
struct FolderCopyPlan {
    // Made in this order, each unless something of that name exists by then.
    QStringList makeFolders;
    struct Pair {
        QString from;
        QString to;
    };
    // The plain files lying directly in each `from` (no subfolders, no hidden files) are copied into its
    // `to` under their own names, replacing files of the same name.
    std::vector<Pair> copies;
};

// What could not be done; every other folder and file was made or copied.
struct FolderCopyOutcome {
    QStringList foldersNotMade;
    QStringList foldersNotRead;
    QStringList filesNotCopied; // destination paths
    int filesCopied = 0;

    bool complete() const {
        return foldersNotMade.isEmpty() && foldersNotRead.isEmpty() && filesNotCopied.isEmpty();
    }
};

// Carries out a plan on the calling thread. progress(done, total) follows every file; stop() is asked
// between files, and a stopped copy leaves the remaining files as they were.
FolderCopyOutcome runFolderCopy(const FolderCopyPlan& plan, const FileCopier& copy,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& stop);

// Runs a plan on a thread of its own, so the window and its timers go on while large music folders copy.
// Destroying the job while it runs lets the file in hand finish and waits for it.
class FolderCopyJob : public QObject {
    Q_OBJECT
public:
    FolderCopyJob(FolderCopyPlan plan, FileCopier copy, QObject* parent = nullptr);
    ~FolderCopyJob() override;
    void start();

signals:
    void progress(int done, int total);
    void finished(const FolderCopyOutcome& outcome);

private:
    FolderCopyPlan plan_;
    FileCopier copy_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<QThread> thread_;
};
