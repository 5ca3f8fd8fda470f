#include "platform/messages.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

// The least width of a box's window that shows the whole title in the window manager's title bar: window
// managers draw titles in a font of about the program's size, often bold, and put an icon and up to three
// buttons of the bar's height beside it, with margins; a line's height stands for the bar's.
int titleFittingWidth(const QString& title, const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

// A box sizes itself to its text and buttons only; a short text such as "设置成功！" would leave the
// window manager too little room to show the title. A spacer across the box's layout keeps it wide enough.
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
    const int width = titleFittingWidth(box.windowTitle(), box.font()) - margins;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

MessageAnswer QtMessages::showFor(QWidget* owner, const MessageBox& box) {
    // Boxes with a Cancel button take Escape and the close box as Cancel, a lone OK button as OK.
    QuestionBox mb(owner, box.buttons == MessageButtons::YesNo);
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
    keepTitleWhole(mb);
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
