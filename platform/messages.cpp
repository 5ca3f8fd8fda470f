#include "platform/messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A Yes/No question must be answered by one of its buttons. Qt would take Escape or the close box as the
// No button, and a question such as whether to save the edits would then be answered behind the user's
// back; here both leave the question open.
class QuestionBox : public QMessageBox {
public:
    QuestionBox(QWidget* parent, bool onlyButtonsAnswer)
        : QMessageBox(parent), onlyButtonsAnswer_(onlyButtonsAnswer) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (onlyButtonsAnswer_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (onlyButtonsAnswer_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool onlyButtonsAnswer_;
};

} // namespace

MessageAnswer QtMessages::show(const MessageBox& box) {
    // Boxes with a Cancel button take Escape and the close box as Cancel, a lone OK button as OK.
    QuestionBox mb(parent_, box.buttons == MessageButtons::YesNo);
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
    // Closed without a button (Escape or the close box where they count, or the program closing it).
    const bool hasCancel =
        box.buttons == MessageButtons::OkCancel || box.buttons == MessageButtons::YesNoCancel;
    if (hasCancel) {
        return MessageAnswer::Cancel;
    }
    return box.defaultButton;
}
