#include "dialogs/folder_copy.h"

#include "common/file_problem.h"
#include "common/interrupted_writes.h"
#include "common/temporary_name.h"
#include "common/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileToCopy {
    QString from;
    QString to;
};

// Why a folder cannot be read: the system's answer to opening it.
QString folderReadProblem(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return fileProblem(errno);
}

// Why files cannot be copied into a folder as it stands: nothing there (it could not be made), a link, or
// something that is no folder. Empty when it is a folder.
QString destinationProblem(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return fileProblem(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return linkProblem();
    }
    if (!S_ISDIR(info.st_mode)) {
        return u8("不是文件夹");
    }
    return {};
}

bool isLink(const QFileInfo& file) {
    struct stat info {};
    return ::lstat(QFile::encodeName(file.filePath()).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

FileResult copyIntoFolder(const QString& from, const QString& to, SourceLinks links) {
    return copyFileReplacingName(from, to, links, FolderLinks::Refuse);
}

FolderCopyOutcome runFolderCopy(const FolderCopyPlan& plan, const FileCopier& copy,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& stop) {
    FolderCopyOutcome outcome;
    for (const QString& folder : plan.makeFolders) {
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) == 0) {
            // Something of that name stands there; the copies into it say whether it serves.
            continue;
        }
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            outcome.failures.push_back({CopyFailure::FolderNotMade, folder, fileProblem(errno)});
        }
    }

    std::vector<FileToCopy> files;
    for (const FolderCopyPlan::Pair& pair : plan.copies) {
        // Nothing is taken through a linked folder where links are refused, however many files it holds.
        if (plan.sourceLinks == SourceLinks::Refuse && isLink(QFileInfo(pair.from))) {
            outcome.failures.push_back({CopyFailure::FolderNotCopied, pair.from, linkProblem()});
            continue;
        }
        if (const QString why = folderReadProblem(pair.from); !why.isEmpty()) {
            outcome.failures.push_back({CopyFailure::FolderNotRead, pair.from, why});
            continue;
        }
        // Dangling links and the like are listed too, so that a refused link is named.
        const QFileInfoList entries =
            QDir(pair.from).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        std::vector<FileToCopy> inside;
        for (const QFileInfo& entry : entries) {
            // A temporary file of a write cut short is no file of the folder's.
            if (isTemporaryName(entry.fileName())) {
                continue;
            }
            const QString to = pair.to + QLatin1Char('/') + entry.fileName();
            if (isLink(entry)) {
                if (plan.sourceLinks == SourceLinks::Refuse) {
                    outcome.failures.push_back({CopyFailure::FileNotCopied, entry.filePath(), linkProblem()});
                    continue;
                }
                if (!entry.isFile()) {
                    continue; // a link to nothing, or to a pipe or a device: no file to copy
                }
            } else if (!entry.isFile()) {
                continue; // pipes, sockets and devices are no files of a backup
            }
            inside.push_back({entry.filePath(), to});
        }
        if (const QString why = destinationProblem(pair.to); !why.isEmpty()) {
            // One line for the folder rather than one for every file that could not go into it.
            auto made =
                std::find_if(outcome.failures.begin(), outcome.failures.end(), [&](const CopyFailure& f) {
                    return f.kind == CopyFailure::FolderNotMade && f.path == pair.to;
                });
            if (made != outcome.failures.end()) {
                made->filesLeft += static_cast<int>(inside.size());
            } else {
                outcome.failures.push_back(
                    {CopyFailure::FolderRefused, pair.to, why, static_cast<int>(inside.size())});
            }
            continue;
        }
        if (pair.clearLeftovers) {
            removeInterruptedWrites(pair.to);
        }
        files.insert(files.end(), inside.begin(), inside.end());
    }

    const int total = static_cast<int>(files.size());
    int done = 0;
    progress(done, total);
    for (const auto& [from, to] : files) {
        if (stop()) {
            break;
        }
        if (const FileResult copied = copy(from, to, plan.sourceLinks)) {
            ++outcome.filesCopied;
        } else {
            outcome.failures.push_back({CopyFailure::FileNotCopied, to, copied.error});
        }
        progress(++done, total);
    }
    return outcome;
}

QString failureLines(const FolderCopyOutcome& outcome, int named) {
    QStringList lines;
    for (const CopyFailure& f : outcome.failures) {
        if (lines.size() == named) {
            break;
        }
        QString line;
        switch (f.kind) {
        case CopyFailure::FolderNotMade:
            line = u8("无法创建文件夹：%1（%2）");
            break;
        case CopyFailure::FolderNotRead:
            line = u8("无法读取文件夹：%1（%2）");
            break;
        case CopyFailure::FolderRefused:
            line = u8("不能写入文件夹：%1（%2）");
            break;
        case CopyFailure::FolderNotCopied:
            line = u8("无法复制文件夹：%1（%2）");
            break;
        case CopyFailure::FileNotCopied:
            line = u8("无法复制文件：%1（%2）");
            break;
        }
        line = line.arg(f.path, f.reason);
        if (f.filesLeft > 0) {
            line += u8("，其中的 %1 个文件未复制").arg(f.filesLeft);
        }
        lines << line;
    }
    const auto all = static_cast<qsizetype>(outcome.failures.size());
    if (all > lines.size()) {
        lines << u8("……共 %1 项未能完成。").arg(all);
    }
    return lines.join(QLatin1Char('\n'));
}

FolderCopyJob::FolderCopyJob(FolderCopyPlan plan, FileCopier copy, QObject* parent)
    : QObject(parent), plan_(std::move(plan)), copy_(std::move(copy)) {}

FolderCopyJob::~FolderCopyJob() {
    stop_ = true;
    if (thread_) {
        thread_->wait();
    }
}

void FolderCopyJob::start() {
    thread_.reset(QThread::create([this] {
        const FolderCopyOutcome outcome = runFolderCopy(
            plan_, copy_, [this](int done, int total) { emit progress(done, total); },
            [this] { return stop_.load(); });
        emit finished(outcome);
    }));
    thread_->start();
}
