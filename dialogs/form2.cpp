/*
 * Shows the password dialog over a disabled main window and drives a PasswordEntry through it:
 * Form_Load opens the entry and lays out the widgets, and each OK click or Enter in the box runs
 * one entry step. A step that may hash runs on a worker thread that writes its result to pending_.
 * The thread's finished signal clears worker_ and applies that result on the dialog's own thread,
 * so busy() holds off the buttons and any close for exactly that span. Every accepted close
 * enables the main window again.
 */
#include "dialogs/form2.h"

#include "common/shared_settings.h"
#include "common/utf8_text.h"
#include "dialogs/dialog_window.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/elided_label.h"
#include "platform/fonts.h"
#include "platform/program_options.h"
#include "platform/scale.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

namespace {

// Point size of the message lines; the password box's design size is instead scaled by the
// module's smallest scale factor in layOut.
constexpr double kMessagePoints = 9;
constexpr double kEntryDesignPoints = 10.5;

} // namespace

Form2::Form2(SharedSettings& module, QWidget& mainWindow, const QString& masterVerifier)
    : DialogWindow(&mainWindow), module_(module), mainWindow_(mainWindow), entry_(module, masterVerifier) {
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setBackColour(this, kDialogBackColour);

    for (int i = 0; i < 2; ++i) {
        Label1[i] = new ElidedLabel(this);
        Label1[i]->setElideMode(Qt::ElideMiddle);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setFont(songFont(kMessagePoints));
        setTextColour(Label1[i], paletteColour(11));
    }
    Label2 = new QLabel(u8("输入密码"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    setTextColour(Label2, paletteColour(15));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setMaxLength(PasswordEntry::kMaxEntryLength);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    setTextColour(Text1, paletteColour(12));
    // Enter in the box is caught by eventFilter, which runs the same step as the OK button.
    Text1->installEventFilter(this);

    static const char* const captions[] = {"确   定", "返   回"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(u8(captions[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setAutoDefault(false);
        Command1[i]->setAutoFillBackground(true);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    setTabOrder(Text1, Command1[0]);
    setTabOrder(Command1[0], Command1[1]);
}

Form2::~Form2() {
    // The worker's lambda uses this dialog's entry_ and pending_, so the dialog must not go before
    // the thread ends.
    if (worker_ != nullptr) {
        worker_->wait();
    }
}

void Form2::Form_Load() {
    Text1->clear();
    // The entry is opened before the caption and lines are read from it; layOut follows showLines
    // because the first line's adjusted width sets the dialog's width.
    entry_.open();
    setWindowTitle(entry_.caption());
    showLines(entry_.openingLines());
    layOut();
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form2::layOut() {
    const QSizeF screen = screenTwips();
    // Positions are in twips: a fraction of the screen divided by the module's scale, offset by
    // the main window's top-left corner.
    const double top = screen.height() * 0.229 / module_.scaleY + module_.mainTop;
    const double left = screen.width() * 0.105 / module_.scaleX + module_.mainLeft;
    // The first message line, sized to its text, sets the width.
    const double w = pixelsToTwips(Label1[0]->width()) * 1.1;
    const double h = screen.height() * 0.18;
    placeDialog(this, top, left, w, h);

    auto put = [](QWidget* widget, double l, double t, double width, double height) {
        widget->setGeometry(twipsToWholePixels(l), twipsToWholePixels(t), twipsToWholePixels(width),
                            twipsToWholePixels(height));
    };
    const double labelLeft = w * 0.035;
    for (int i = 0; i < 2; ++i) {
        Label1[i]->move(twipsToWholePixels(labelLeft), twipsToWholePixels(h * (0.07 + 0.15 * i)));
    }
    // Label2 takes the message font first, so that its adjusted width, which places the box after
    // it, matches the lines.
    Label2->setFont(Label1[0]->font());
    Label2->adjustSize();
    const double label2Top = h * 0.42;
    Label2->move(twipsToWholePixels(labelLeft), twipsToWholePixels(label2Top));
    const double label2Width = pixelsToTwips(Label2->width());
    const double label2Height = pixelsToTwips(Label2->height());

    Text1->setFont(songFont(kEntryDesignPoints * module_.scaleMin));
    const double textLeft = labelLeft + label2Width + 100;
    put(Text1, textLeft, label2Top - 50, w * 0.68, label2Height + 100);
    for (int i = 0; i < 2; ++i) {
        Command1[i]->setFont(Label1[0]->font());
        setBackColour(Command1[i], kDialogBackColour);
        put(Command1[i], textLeft + i * 0.41 * w, h * 0.61, w * 0.268, h * 0.14);
    }
    laidOut_ = true;
    fitLines();
}

void Form2::showLines(const PasswordLines& lines) {
    Label1[0]->setText(lines.line1);
    Label1[1]->setText(lines.line2);
    for (QLabel* label : Label1) {
        label->adjustSize();
    }
    fitLines();
}

void Form2::fitLines() {
    // Before the first layout the dialog has no size yet; the first line then sets its width.
    if (!laidOut_) {
        return;
    }
    for (ElidedLabel* label : Label1) {
        label->adjustSize();
        // As much room on the right as the lines have on the left.
        const int room = width() - 2 * label->x();
        // A dialog 220 pixels wide with a line at x = 8 leaves 204 pixels; a wider line is cut to
        // that and elided.
        if (label->width() > room) {
            label->resize(room, label->height());
        }
        // The tooltip is cleared again when a later, shorter line fits.
        label->setToolTip(label->isElided() ? label->text() : QString());
    }
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runEntryStep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form2::Command1_Click(int index) {
    if (busy()) {
        return;
    }
    if (index == 0) {
        runEntryStep();
        return;
    }
    // close() runs closeEvent, which enables the main window before it is given the focus.
    close();
    mainWindow_.activateWindow();
    mainWindow_.setFocus(Qt::OtherFocusReason);
}

void Form2::runEntryStep() {
    if (busy()) {
        return;
    }
    const QString text = Text1->text();
    // A step that cannot hash runs here at once, with no thread.
    if (!entry_.nextStepMayHash()) {
        finishEntryStep(entry_.enter(text));
        return;
    }
    // What is typed while the entry is checked would be cleared with it; the box takes nothing meanwhile.
    Text1->setReadOnly(true);
    // The text is captured by value; the result goes into pending_, which is read only after the
    // thread has finished.
    worker_ = QThread::create([this, text] { pending_ = entry_.enter(text); });
    // Parented to the dialog so that it is deleted with it if still there; the destructor waits
    // for it first.
    worker_->setParent(this);
    connect(worker_, &QThread::finished, this, [this] {
        // worker_ is cleared before the step is finished, so busy() is false and a close asked for
        // by the step is not refused by closeEvent.
        worker_->deleteLater();
        worker_ = nullptr;
        Text1->setReadOnly(false);
        finishEntryStep(pending_);
    });
    worker_->start();
}

void Form2::finishEntryStep(const PasswordStep& step) {
    // The step's effect on the shared settings is applied first, whatever the step then asks of
    // the dialog.
    applyPasswordStep(step, module_);
    if (step.close) {
        close();
        return;
    }
    if (step.showLines) {
        showLines(step.lines);
    }
    if (step.clearEntry) {
        Text1->clear();
    }
    if (step.focusEntry) {
        Text1->setFocus(Qt::OtherFocusReason);
    }
}

void Form2::closeEvent(QCloseEvent* event) {
    // The dialog has no close box: a close from the window system is refused, and the dialog is left
    // through its buttons.
    if (busy() || event->spontaneous()) {
        event->ignore();
        return;
    }
    // However the dialog goes, the main window is usable again.
    mainWindow_.setEnabled(true);
    event->accept();
}

Form2* openPasswordDialog(Form1& mainWindow) {
    if (!mainWindow.isEnabled() || mainWindow.module.passwordLockedOut) {
        return nullptr;
    }
    // The options are read at each opening, so a master password set by the administrator applies at once.
    const QString master =
        masterPasswordVerifier(readProgramOptions(programOptionsPath()).masterPasswordHash);
    // Disabled before the dialog is made; the dialog's closeEvent enables it again.
    mainWindow.setEnabled(false);
    auto* dialog = new Form2(mainWindow.module, mainWindow, master);
    dialog->Form_Load();
    dialog->show();
    dialog->activateWindow();
    return dialog;
}
