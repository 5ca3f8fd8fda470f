#pragma once

#include "platform/file_chooser.h"

#include <deque>
#include <vector>

// Records every call and answers from a queue; with the queue empty it answers as a cancel does.
class FakeFileChooser : public FileChooser {
public:
    struct Call {
        QWidget* owner;
        QString startFolder;
        QString filter;
    };
    QString chooseFile(QWidget* owner, const QString& startFolder, const QString& filter) override {
        calls.push_back({owner, startFolder, filter});
        if (answers.empty()) {
            return {};
        }
        QString a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Call> calls;
    std::deque<QString> answers;
};
