#include "dialogs/folder_copy.h"

#include "common/file_name_bytes.h"
#include "common/file_problem.h"
#include "common/interrupted_writes.h"
#include "common/temporary_name.h"
#include "common/utf8_text.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

struct FileToCopy {
    QByteArray from;
    QByteArray to;
};

// Why files cannot be copied into a folder as it stands: nothing there (it could not be made), a link, or
// something that is no folder. Empty when it is a folder.
QString destinationProblem(const QByteArray& folder) {
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0) {
        return fileProblem(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return linkProblem();
    }
    if (!S_ISDIR(info.st_mode)) {
        return fileProblem(ENOTDIR);
    }
    return {};
}

bool isLink(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What an entry that is no plain file is, in a message's words.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return u8("文件夹");
    }
    if (S_ISFIFO(mode)) {
        return u8("命名管道");
    }
    if (S_ISSOCK(mode)) {
        return u8("套接字");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return u8("设备");
    }
    return u8("特殊文件");
}

// Why a link that is followed leads to no plain file; empty when it does.
QString followedLinkProblem(const QByteArray& path) {
    struct stat target {};
    if (::stat(path.constData(), &target) != 0) {
        switch (errno) {
        case ENOENT:
            return u8("链接指向的文件不存在");
        case ELOOP:
            return u8("链接循环");
        default:
            return u8("链接无法打开：") + fileProblem(errno);
        }
    }
    return S_ISREG(target.st_mode) ? QString() : u8("链接指向") + kindOf(target.st_mode);
}

// Sorts the entries of the folder copied from into the files to copy into `to` and the failures that name
// the rest.
void sortEntries(const QByteArray& from, QList<QByteArray> names, const QByteArray& to, SourceLinks links,
                 std::vector<FileToCopy>& inside, std::vector<CopyFailure>& failures) {
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : std::as_const(names)) {
        const QByteArray path = from + '/' + name;
        const auto leftOut = [&](CopyFailure::Kind kind, const QString& why) {
            failures.push_back({kind, nameBytes::pathText(path), why});
        };
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            leftOut(CopyFailure::FileNotCopied, fileProblem(errno));
            continue;
        }
        // A write of the programs' own, running or cut short: no file of the folder's.
        if (S_ISREG(info.st_mode) && isTemporaryName(name)) {
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == SourceLinks::Refuse) {
                leftOut(CopyFailure::FileNotCopied, linkProblem());
                continue;
            }
            if (const QString why = followedLinkProblem(path); !why.isEmpty()) {
                leftOut(CopyFailure::EntryLeftOut, why);
                continue;
            }
        } else if (!S_ISREG(info.st_mode)) {
            leftOut(CopyFailure::EntryLeftOut, u8("是") + kindOf(info.st_mode));
            continue;
        }
        inside.push_back({path, to + '/' + name});
    }
}

} // namespace

FileResult copyIntoFolder(const QByteArray& from, const QByteArray& to, SourceLinks links) {
    return copyFileReplacingName(from, to, links, FolderLinks::Refuse);
}

FolderCopyOutcome runFolderCopy(const FolderCopyPlan& plan, const FileCopier& copy,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& stop) {
    FolderCopyOutcome outcome;
    for (const QString& folder : plan.makeFolders) {
        const QByteArray bytes = nameBytes::pathBytes(folder);
        struct stat info {};
        if (::lstat(bytes.constData(), &info) == 0) {
            // Something of that name stands there; the copies into it say whether it serves.
            continue;
        }
        if (::mkdir(bytes.constData(), 0777) != 0) {
            outcome.failures.push_back({CopyFailure::FolderNotMade, folder, fileProblem(errno)});
        }
    }

    std::vector<FileToCopy> files;
    for (const FolderCopyPlan::Pair& pair : plan.copies) {
        const QByteArray from = nameBytes::pathBytes(pair.from);
        const QByteArray to = nameBytes::pathBytes(pair.to);
        // Nothing is taken through a linked folder where links are refused, however many files it holds.
        if (plan.sourceLinks == SourceLinks::Refuse && isLink(from)) {
            outcome.failures.push_back({CopyFailure::FolderNotCopied, pair.from, linkProblem()});
            continue;
        }
        // Listed by the bytes of the names, so that a name that is no UTF-8 is copied as it is.
        QList<QByteArray> names;
        if (!nameBytes::folderEntries(from, names)) {
            outcome.failures.push_back({CopyFailure::FolderNotRead, pair.from, fileProblem(errno)});
            continue;
        }
        std::vector<FileToCopy> inside;
        sortEntries(from, std::move(names), to, plan.sourceLinks, inside, outcome.failures);
        if (const QString why = destinationProblem(to); !why.isEmpty()) {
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
            outcome.failures.push_back({CopyFailure::FileNotCopied, nameBytes::pathText(to), copied.error});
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
        case CopyFailure::EntryLeftOut:
            line = u8("未复制：%1（%2）");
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
