#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through this service, so tests can answer and read them.
enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBox {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultButton = MessageAnswer::Ok;
};

class Messages {
public:
    virtual ~Messages() = default;
    virtual MessageAnswer show(const MessageBox& box) = 0;
    // A box raised by another window than the service's own, a dialog: the box belongs to that window, so
    // that it stays above it and the keyboard goes back to it when the box closes.
    virtual MessageAnswer showFor(QWidget* owner, const MessageBox& box) {
        (void)owner;
        return show(box);
    }
};

// Modal QMessageBox with Chinese button texts, at least as wide as its title.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    MessageAnswer show(const MessageBox& box) override { return showFor(parent_, box); }
    MessageAnswer showFor(QWidget* owner, const MessageBox& box) override;

private:
    QWidget* parent_;
};
