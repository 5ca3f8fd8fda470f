/*
 * Edits the two kinds of muting kept by the main window: a period given in ten boxes, start and
 * end each as year, month, day, hour and minute, and a set of weekdays. The top row's buttons save
 * the period to its own mute file, delete that file or go back. The bottom row's buttons save the
 * weekdays with the settings file, clear them or go back. Unsaved period edits are tracked in
 * periodChanged_ and weekday edits in a MuteDialogMemory held by the caller, and each back button
 * asks before dropping them. Weekday ticks take effect in the module at once, saved or not.
 */
#include "dialogs/form4.h"

#include "common/mute_file.h"
#include "common/settings_file.h"
#include "common/utf8_text.h"
#include "dialogs/dialog_window.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/scale.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kFormColour(0, 192, 192);
// The design grid that layOut and paintEvent scale to the dialog's size; every position given to
// put, moveTo and the painter is in these units.
constexpr double kUnitsWide = 6912;
constexpr double kUnitsHigh = 5000;
// Height of the line parting the period row from the weekday row: below the first buttons, which
// span 1830 to 2280, and above the weekday label at 2950.
constexpr double kLineY = 2600;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(songFont(10.5));
    setTextColour(label, colour);
    label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(songFont(9));
    button->setAutoDefault(false);
    button->setAutoFillBackground(true);
    setBackColour(button, kFormColour);
    return button;
}

} // namespace

Form4::Form4(Form1& mainWindow, MuteDialogMemory& memory)
    : DialogWindow(&mainWindow), main_(mainWindow), memory_(memory) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(u8("静音时间段设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setBackColour(this, kFormColour);

    Label1[0] = makeLabel(this, QStringLiteral("Label1_0"), u8("静音开始时间"), QColor(255, 255, 0));
    Label1[1] = makeLabel(this, QStringLiteral("Label1_1"), u8("静音终止时间"), QColor(255, 255, 0));
    static const char* const units[] = {"年", "月", "日", "时", "分"};
    for (int i = 0; i < 5; ++i) {
        Label2[i] = makeLabel(this, QStringLiteral("Label2_%1").arg(i), u8(units[i]), QColor(0, 0, 128));
        Label3[i] = makeLabel(this, QStringLiteral("Label3_%1").arg(i), u8(units[i]), QColor(0, 0, 128));
    }
    for (int i = 0; i < 5; ++i) {
        // Each pass makes a start box and an end box for the same unit, named Text1_i and Text2_i.
        for (auto* boxes : {&Text1, &Text2}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("%1_%2").arg(boxes == &Text1 ? "Text1" : "Text2").arg(i));
            box->setAlignment(Qt::AlignCenter);
            box->setFont(songFont(12));
            setTextColour(box, paletteColour(12));
            // Key presses in every period box go through eventFilter.
            box->installEventFilter(this);
            // Typing, pasting or cutting: every change the user makes marks the period changed.
            connect(box, &QLineEdit::textEdited, this, [this] { periodChanged_ = true; });
            (*boxes)[i] = box;
        }
    }
    Label4 = makeLabel(this, QStringLiteral("Label4"), u8("静音周日设置"), paletteColour(15));
    static const char* const days[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        Check1[i] = new QCheckBox(u8(days[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1[i]->setFont(songFont(10.5));
        setTextColour(Check1[i], paletteColour(1));
        setBackColour(Check1[i], kFormColour);
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    }
    static const char* const captions[] = {"保存设置", "取消静音", "返  回"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = makeButton(this, QStringLiteral("Command1_%1").arg(i), u8(captions[i]));
        Command2[i] = makeButton(this, QStringLiteral("Command2_%1").arg(i), u8(captions[i]));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // The end day comes first, so that it has the focus when the dialog opens.
    QWidget* order[] = {Text2[2],    Text2[3],  Text2[4],    Text1[0],    Text1[1],    Text1[2],
                        Text1[3],    Text1[4],  Text2[0],    Text2[1],    Command1[0], Command1[1],
                        Command1[2], Check1[0], Check1[1],   Check1[2],   Check1[3],   Check1[4],
                        Check1[5],   Check1[6], Command2[0], Command2[1], Command2[2]};
    // Each pair joins one control to the next, so Tab goes through the list in its order.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void Form4::Form_Load() {
    layOut();
    // setChecked emits toggled, and Check1_Click would then mark the weekdays changed; the flag
    // makes it skip while the stored state is shown.
    loadingChecks_ = true;
    for (int i = 0; i < 7; ++i) {
        // The flags are indexed from 1, so box i reads flag i + 1.
        Check1[i]->setChecked(main_.module.muteWeekday[i + 1] == 1);
    }
    loadingChecks_ = false;
    fillPeriodBoxes();
    Text2[2]->setFocus(Qt::OtherFocusReason);
    // Cleared last, so the dialog opens with the period unchanged whatever the filling did.
    periodChanged_ = false;
}

void Form4::layOut() {
    const QSizeF screen = screenTwips();
    const SharedSettings& m = main_.module;
    placeDialog(this, screen.height() * 0.16 / m.scaleY + m.mainTop,
                screen.width() * 0.023 / m.scaleX + m.mainLeft, screen.width() * 0.453 / m.scaleX,
                screen.height() * 0.44375 / m.scaleY);
    const Scale scale(width(), height(), kUnitsWide, kUnitsHigh);
    auto put = [&scale](QWidget* w, double l, double t, double width, double height) {
        w->setGeometry(scale.rect(l, t, width, height));
    };
    auto moveTo = [&scale](QWidget* w, double l, double t) { w->move(scale.x(l), scale.y(t)); };

    for (int i = 0; i < 2; ++i) {
        moveTo(Label1[i], 350, 300 + 800 * i);
    }
    for (int i = 0; i < 5; ++i) {
        const double w = i == 0 ? 720 : 450;
        // Start and end boxes share columns: the year at 1800 is 720 wide and the month sits at
        // 3000; day, hour and minute sit at 3880, 4760 and 5640. Each of these is 450 wide, and
        // the unit labels sit just right of each box, at 2600, 3500, 4400, 5300 and 6200.
        const double left = i <= 1 ? 1800 + 1200 * i : 2120 + 880 * i;
        put(Text1[i], left, 300 - 50, w, 350);
        moveTo(Label2[i], 2600 + 900 * i, 300);
        put(Text2[i], left, 1100 - 50, w, 350);
        moveTo(Label3[i], 2600 + 900 * i, 1100);
    }
    for (int i = 0; i < 3; ++i) {
        put(Command1[i], 1800 + 1650 * i, 1830, 1250, 450);
    }
    const double label4Top = 2950;
    moveTo(Label4, 350, label4Top);
    // The weekday label's size, turned back into design units, sizes every check box.
    const double label4Width = scale.unitsX(Label4->width());
    const double label4Height = scale.unitsY(Label4->height());
    for (int i = 0; i < 7; ++i) {
        // Four boxes to a row: days 0 to 3 sit at 1800, 3050, 4300 and 5550, and days 4 to 6 sit
        // under the first three, 600 units lower.
        put(Check1[i], 1800 + (i % 4) * 1250, label4Top + (i / 4) * 600, label4Width * 5 / 6,
            label4Height * 1.2);
    }
    for (int j = 0; j < 3; ++j) {
        put(Command2[j], 1800 + 1650 * j, 4250, 1250, 450);
    }
}

void Form4::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The blue line between the two rows.
    const Scale scale(width(), height(), kUnitsWide, kUnitsHigh);
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 255), 2));
    // From -20 to 7000 units, past both edges of the 6912-unit width, so the line crosses the
    // whole dialog.
    painter.drawLine(scale.x(-20), scale.y(kLineY), scale.x(7000), scale.y(kLineY));
}

void Form4::fillPeriodBoxes() {
    const MutePeriod& p = main_.module.mute;
    // Both stamps set means a saved period is shown; otherwise the boxes start from the clock's
    // present time.
    const PeriodBoxes boxes = p.muteStartStamp != 0 && p.muteEndStamp != 0
                                  ? boxesOfPeriod(p)
                                  : boxesForNow(main_.services().clock.now());
    for (int i = 0; i < kPeriodBoxCount; ++i) {
        periodBox(i)->setText(boxes[i]);
    }
}

QLineEdit* Form4::periodBox(int i) const {
    // Indexes 0 to 4 are the start boxes; from 5 on come the end boxes in the same order.
    return i < 5 ? Text1[i] : Text2[i - 5];
}

PeriodBoxes Form4::periodBoxes() const {
    PeriodBoxes boxes;
    for (int i = 0; i < kPeriodBoxCount; ++i) {
        boxes[i] = periodBox(i)->text();
    }
    return boxes;
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    // Only the period boxes are handled; a key in any other watched widget passes through
    // untouched.
    int box = -1;
    for (int i = 0; i < kPeriodBoxCount; ++i) {
        if (periodBox(i) == watched) {
            box = i;
        }
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab only moves on; every other key that makes a character counts as typing.
    if (box < 0 || key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        return QWidget::eventFilter(watched, event);
    }
    periodChanged_ = true;
    // Enter has text of its own, so it too has marked the period changed before it moves the
    // focus.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter walks through the start boxes on into the end boxes; the end minute is the last.
        if (box + 1 < kPeriodBoxCount) {
            // At the last box Enter is still consumed and the focus stays there.
            periodBox(box + 1)->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form4::Command1_Click(int index) {
    switch (index) {
    case 0:
        // The confirmation shows only when the boxes were read and the file was written;
        // savePeriod has already shown the error otherwise.
        if (savePeriod()) {
            showMessage(u8("时段静音设置保存完毕！"));
        }
        break;
    case 1:
        cancelPeriod();
        break;
    default:
        backFromPeriod();
        break;
    }
}

void Form4::Command2_Click(int index) {
    switch (index) {
    case 0:
        saveWeekdays();
        break;
    case 1:
        cancelWeekdays();
        break;
    default:
        backFromWeekdays();
        break;
    }
}

void Form4::Check1_Click(int index) {
    if (loadingChecks_) {
        return;
    }
    // The flag is in force at once; the settings file follows only through the row's own buttons.
    main_.module.muteWeekday[index + 1] = Check1[index]->isChecked() ? 1 : 0;
    // Kept in the caller's memory rather than the dialog, so the mark outlasts this dialog's
    // deletion.
    memory_.weekdaysChanged = true;
}

QString Form4::muteFilePath() const {
    return main_.programFolder() + QLatin1Char('/') + QString::fromUtf8(kMuteFileName);
}

bool Form4::savePeriod() {
    const PeriodReading reading = readPeriodBoxes(periodBoxes());
    // The first faulty box takes the focus, and nothing is written or changed.
    if (reading.faultBox >= 0) {
        showError(reading.message, u8("操作提示"));
        periodBox(reading.faultBox)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString path = muteFilePath();
    if (!writeMuteFile(path, reading.period)) {
        showError(u8("无法保存静音时间段文件“%1”！请检查该文件及其文件夹是否可以写入。").arg(path),
                  u8("错误提示"));
        return false;
    }
    // The module takes the period only after the file holds it.
    main_.module.mute = reading.period;
    periodChanged_ = false;
    return true;
}

void Form4::cancelPeriod() {
    if (!ask(u8("真的要取消已设的静音时间段吗?"))) {
        return;
    }
    const QString path = muteFilePath();
    if (!removeFile(path)) {
        showError(u8("无法删除静音时间段文件“%1”！请检查该文件及其文件夹是否可以写入。").arg(path),
                  u8("错误提示"));
        return;
    }
    // The fields and the boxes keep the old period; the stamps say that none is set.
    main_.module.mute.muteStartStamp = 0;
    main_.module.mute.muteEndStamp = 0;
    periodChanged_ = false;
    showMessage(u8("时段静音已取消！"));
}

void Form4::backFromPeriod() {
    // Answering no leaves without saving; answering yes stays in the dialog only when the save
    // fails.
    if (periodChanged_ && ask(u8("静音时间段有修改,要存盘吗?")) && !savePeriod()) {
        return;
    }
    leave();
}

bool Form4::writeWeekdays() {
    // The set in use reaches the file only when the user confirms it on saving the timetable.
    SettingsRecord record = main_.module.record();
    record.currentSet = main_.module.savedSet;
    if (const FileResult written = main_.writeSettings(record); !written) {
        showError(u8("无法保存设置文件“%1”：%2").arg(main_.settingsFilePath(), written.error),
                  u8("错误提示"));
        return false;
    }
    return true;
}

void Form4::saveWeekdays() {
    // With nothing changed there is no write and no message.
    if (!memory_.weekdaysChanged || !writeWeekdays()) {
        return;
    }
    memory_.weekdaysChanged = false;
    showMessage(u8("周日静音设置保存完毕！"));
}

void Form4::cancelWeekdays() {
    if (!ask(u8("真的要取消已设的静音时间段吗?"))) {
        return;
    }
    auto& flags = main_.module.muteWeekday;
    // A copy to put back if the write fails, so that the flags in force stay those the file holds.
    const auto before = flags;
    for (int d = 1; d <= 7; ++d) {
        flags[d] = 0;
    }
    if (!writeWeekdays()) {
        flags = before;
        return;
    }
    // Unchecking fires Check1_Click for each box that was checked, which marks the weekdays
    // changed again; that is why the mark is cleared after this loop.
    for (QCheckBox* box : Check1) {
        box->setChecked(false);
    }
    memory_.weekdaysChanged = false;
    showMessage(u8("周日静音设置已取消！"));
}

void Form4::backFromWeekdays() {
    // A no leaves without writing, yet the ticked flags stay in force in the module, unsaved.
    if (memory_.weekdaysChanged && ask(u8("周日静音设置修改,要存盘吗?")) && !writeWeekdays()) {
        return;
    }
    memory_.weekdaysChanged = false;
    leave();
}

void Form4::showMessage(const QString& text) {
    main_.services().messages.showFor(
        this, {text, u8("操作提示"), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
}

void Form4::showError(const QString& text, const QString& title) {
    main_.services().messages.showFor(
        this, {text, title, MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
}

bool Form4::ask(const QString& question) {
    // True only when the user answers Yes.
    return main_.services().messages.showFor(this, {question, u8("操作提示"), MessageIcon::Question,
                                                    MessageButtons::YesNo, MessageAnswer::Yes}) ==
           MessageAnswer::Yes;
}

void Form4::leave() {
    close();
    main_.activateWindow();
    main_.setFocus(Qt::OtherFocusReason);
}

void Form4::closeEvent(QCloseEvent* event) {
    // The dialog has no close box: a close from the window system is refused, so that nothing typed is
    // dropped without the question of the back buttons.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // Every close that is accepted enables the main window again.
    main_.setEnabled(true);
    event->accept();
}

Form4* openMuteDialog(Form1& mainWindow, MuteDialogMemory& memory) {
    // A disabled main window already has a dialog over it, so nothing opens then.
    if (!mainWindow.isEnabled()) {
        return nullptr;
    }
    mainWindow.setEnabled(false);
    auto* dialog = new Form4(mainWindow, memory);
    dialog->Form_Load();
    dialog->show();
    dialog->activateWindow();
    return dialog;
}
