#pragma once

#include "platform/trash.h"

#include <QList>
#include <QSet>
#include <QString>
#include <unistd.h>

// Removes the files it is given by the bytes of their paths, as a trash would take them away, and
// records each call; a path in `refuse` stays and fails.
class FakeTrash : public Trash {
public:
    FileResult moveToTrash(const QByteArray& path) override {
        calls << path;
        if (refuse.contains(path) || ::unlink(path.constData()) != 0) {
            return FileResult::failure(QStringLiteral("refused"));
        }
        return FileResult::success();
    }

    QList<QByteArray> calls;
    QSet<QByteArray> refuse;
};
