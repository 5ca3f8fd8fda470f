#pragma once

#include "common/atomic_file.h"
#include "common/file_copy.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

// Copies a file's bytes over another through a temporary file and a rename, refusing a link at the source
// when asked; the paths are the bytes of the names on disk, which need not be UTF-8. Tests put slow or
// failing copies in its place.
using FileCopier = std::function<FileResult(const QByteArray& from, const QByteArray& to, SourceLinks links)>;

// The copier of backups and restores: a link standing where a file goes is replaced as a name, and a
// folder written into that is a link is refused.
FileResult copyIntoFolder(const QByteArray& from, const QByteArray& to, SourceLinks links);

// What a backup or a restore does on disk.
struct FolderCopyPlan {
    // Made in this order, each unless something of that name exists by then.
    QStringList makeFolders;
    struct Pair {
        QString from;
        QString to;
        // Whether the leftovers of earlier copies cut short are removed from `to` first (see
        // removeInterruptedWrites).
        bool clearLeftovers = false;
    };
    // The plain files lying directly in each `from`, hidden ones included, are copied into its `to` under
    // the bytes of their own names, replacing files of the same name. The temporary files of the programs'
    // writes are passed over: they are no files of the folder, only what a write cut short left. Every
    // other entry (a subfolder, a named pipe, a socket, a device, a link to none of those or to nothing) is
    // named as left out, with what it is. A `to` that is a link is refused.
    std::vector<Pair> copies;
    // Whether a link among the files of a `from`, or a `from` that is itself a link, is followed to what it
    // points to, or named as not copied: a folder that others can write to may hold links to the user's
    // private files or folders.
    SourceLinks sourceLinks = SourceLinks::Follow;
};

// A folder or file that was not made, read or copied, and why in the system's words.
struct CopyFailure {
    // EntryLeftOut: an entry of a folder copied from that is no plain file, so not copied.
    enum Kind { FolderNotMade, FolderNotRead, FolderRefused, FolderNotCopied, FileNotCopied, EntryLeftOut };
    Kind kind;
    // As text: a name that is no UTF-8 shows as its GBK text.
    QString path;
    QString reason;
    // For a folder written into: how many files were not copied because of it.
    int filesLeft = 0;

    bool operator==(const CopyFailure&) const = default;
};

// What could not be done; every other folder and file was made or copied.
struct FolderCopyOutcome {
    std::vector<CopyFailure> failures;
    int filesCopied = 0;

    bool complete() const { return failures.empty(); }
};

// Carries out a plan on the calling thread. progress(done, total) follows every file; stop() is asked
// between files, and a stopped copy leaves the remaining files as they were.
FolderCopyOutcome runFolderCopy(const FolderCopyPlan& plan, const FileCopier& copy,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& stop);

// The failures one to a line, the first `named` of them with their paths and reasons, then a count of the
// rest.
QString failureLines(const FolderCopyOutcome& outcome, int named);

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
