#pragma once

#include "platform/trash.h"

#include <QFile>
#include <QSet>
#include <QStringList>

// Removes the files it is given, as a trash would take them away, and records each call; a path in
// `refuse` stays and fails.
class FakeTrash : public Trash {
public:
    FileResult moveToTrash(const QString& path) override {
        calls << path;
        if (refuse.contains(path) || !QFile::remove(path)) {
            return FileResult::failure(QStringLiteral("refused"));
        }
        return FileResult::success();
    }

    QStringList calls;
    QSet<QString> refuse;
};
