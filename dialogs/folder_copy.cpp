#include "dialogs/folder_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

FolderCopyOutcome runFolderCopy(const FolderCopyPlan& plan, const FileCopier& copy,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& stop) {
    FolderCopyOutcome outcome;
    for (const QString& folder : plan.makeFolders) {
        const QFileInfo info(folder);
        if (info.exists() || info.isSymLink()) {
            // A file of that name stands in the way; its contents are reported by the copies that fail.
            continue;
        }
        if (!QDir().mkdir(folder)) {
            outcome.foldersNotMade << folder;
        }
    }

    std::vector<std::pair<QString, QString>> files;
    for (const FolderCopyPlan::Pair& pair : plan.copies) {
        const QDir from(pair.from);
        if (!from.exists() || !from.isReadable()) {
            outcome.foldersNotRead << pair.from;
            continue;
        }
        for (const QFileInfo& file : from.entryInfoList(QDir::Files, QDir::Name)) {
            files.emplace_back(file.filePath(), pair.to + QLatin1Char('/') + file.fileName());
        }
    }

    const int total = static_cast<int>(files.size());
    int done = 0;
    progress(done, total);
    for (const auto& [from, to] : files) {
        if (stop()) {
            break;
        }
        if (copy(from, to)) {
            ++outcome.filesCopied;
        } else {
            outcome.filesNotCopied << to;
        }
        progress(++done, total);
    }
    return outcome;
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
