#pragma once

#include "dialogs/folder_picker.h"

#include <deque>
#include <vector>

// Records every call and answers from a queue; with the queue empty it answers as a cancel does.
class FakeFolderPicker : public FolderPicker {
public:
    struct Call {
        QWidget* owner;
        QString title;
    };
    QString BrowseForFolder(QWidget* owner, const QString& title) override {
        calls.push_back({owner, title});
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
