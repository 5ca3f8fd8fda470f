#include "platform/messages.h"

#include <QMessageBox>
#include <QPushButton>

MessageAnswer QtMessages::show(const MessageBox& box) {
    QMessageBox mb(parent_);
    mb.setWindowTitle(box.title);
    mb.setText(box.text);
    switch (box.icon) {
    case MessageIcon::None:
        mb.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        mb.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        mb.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Warning:
        mb.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Critical:
        mb.setIcon(QMessageBox::Critical);
        break;
    }
    struct Choice {
        MessageAnswer answer;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    std::vector<Choice> choices;
    switch (box.buttons) {
    case MessageButtons::Ok:
        choices = {{MessageAnswer::Ok, "确定", QMessageBox::AcceptRole}};
        break;
    case MessageButtons::OkCancel:
        choices = {{MessageAnswer::Ok, "确定", QMessageBox::AcceptRole},
                   {MessageAnswer::Cancel, "取消", QMessageBox::RejectRole}};
        break;
    case MessageButtons::YesNo:
        choices = {{MessageAnswer::Yes, "是", QMessageBox::YesRole},
                   {MessageAnswer::No, "否", QMessageBox::NoRole}};
        break;
    case MessageButtons::YesNoCancel:
        choices = {{MessageAnswer::Yes, "是", QMessageBox::YesRole},
                   {MessageAnswer::No, "否", QMessageBox::NoRole},
                   {MessageAnswer::Cancel, "取消", QMessageBox::RejectRole}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, MessageAnswer>> buttons;
    for (const auto& c : choices) {
        QPushButton* b = mb.addButton(QString::fromUtf8(c.text), c.role);
        buttons.emplace_back(b, c.answer);
        if (c.answer == box.defaultButton) {
            mb.setDefaultButton(b);
        }
    }
    mb.exec();
    for (const auto& [button, answer] : buttons) {
        if (mb.clickedButton() == button) {
            return answer;
        }
    }
    // Closed with Escape or the close box: the safe answer.
    const bool hasCancel =
        box.buttons == MessageButtons::OkCancel || box.buttons == MessageButtons::YesNoCancel;
    if (hasCancel) {
        return MessageAnswer::Cancel;
    }
    return box.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}
