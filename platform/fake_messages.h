#pragma once

#include "platform/messages.h"

#include <deque>
#include <vector>

// Records every box and answers from a queue; with the queue empty it answers the box's default button.
class FakeMessages : public Messages {
public:
    MessageAnswer show(const MessageBox& box) override { return showFor(nullptr, box); }
    MessageAnswer showFor(QWidget* owner, const MessageBox& box) override {
        shown.push_back(box);
        owners.push_back(owner);
        if (answers.empty()) {
            return box.defaultButton;
        }
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<MessageBox> shown;
    // The window each box was raised for, in the order shown; null for the service's own window.
    std::vector<QWidget*> owners;
    std::deque<MessageAnswer> answers;
};
