#include "platform/messages.h"

#include "platform/window_frame.h"

#include <QApplication>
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

// A box sizes itself to its text and buttons only; a short text such as "设置成功！" would leave the
// window manager too little room to show the title. A spacer across the box's layout, which the box's own
// sizing takes into account, keeps it wide enough: before the window manager has framed it by a line of
// text for the height of the title bar, then by the bar that the window manager draws. The frame may come
// at any time while the box is open; the watcher that waits for it belongs to the box, and so does all
// that it reaches.
void keepBoxTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    const auto widen = [box = &box, spacer](int width) {
        // The spacer is the layout's: gone with it while the box is being taken apart.
        QLayout* layout = box->layout();
        if (layout == nullptr) {
            return;
        }
        const QMargins margins = layout->contentsMargins();
        const int inner = width - margins.left() - margins.right();
        if (inner <= spacer->sizeHint().width()) {
            return;
        }
        spacer->changeSize(inner, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout->invalidate();
        if (box->isVisible() && box->width() < width) {
            box->setFixedWidth(width);
        }
    };
    widen(titleFittingWidth(box.windowTitle(), QApplication::font(), QFontMetrics(box.font()).height()));
    keepTitleWhole(&box, widen);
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
    keepBoxTitleWhole(mb);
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
