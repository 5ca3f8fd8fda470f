#pragma once

#include <QObject>

class Form1;

// A double click on the background picture opens the password dialog, unless the dialog was locked out.
class PasswordDoubleClick : public QObject {
    Q_OBJECT
public:
    explicit PasswordDoubleClick(Form1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& w_;
};
