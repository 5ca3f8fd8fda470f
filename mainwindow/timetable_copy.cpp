// Copy and paste of whole timetables between weekdays and sets, through their files.
#include "mainwindow/timetable_copy.h"

#include "common/atomic_file.h"
#include "common/timetable_checks.h"
#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "engine/copy_offer.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "mainwindow/grid_editor.h"
#include "mainwindow/set_and_weekday_choice.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

const QColor kRestingColour(180, 180, 200);

} // namespace

TimetableCopy::TimetableCopy(Form1& form, SetAndWeekdayChoice& choice) : w_(form), choice_(choice) {
    for (QLabel* l : w_.ui.Label15) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    for (QLabel* l : w_.ui.Label2) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    w_.ui.Label6->setMouseTracking(true);
    w_.ui.Label6->installEventFilter(this);
}

bool TimetableCopy::eventFilter(QObject* watched, QEvent* event) {
    const int index = watched == w_.ui.Label15[0] ? 0 : watched == w_.ui.Label15[1] ? 1 : -1;
    if (event->type() == QEvent::MouseMove) {
        if (index >= 0) {
            Label15_MouseMove(index);
        } else {
            headerMouseMove();
        }
    } else if (index >= 0 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a press and a release of the left button over the label.
        if (mouse->button() == Qt::LeftButton &&
            w_.ui.Label15[index]->rect().contains(mouse->position().toPoint())) {
            Label15_Click(index);
        }
    }
    return false;
}

void TimetableCopy::Label15_MouseMove(int index) {
    setTextColour(w_.ui.Label15[index], paletteColour(12));
    setTextColour(w_.ui.Label15[1 - index], kRestingColour);
}

void TimetableCopy::headerMouseMove() {
    for (QLabel* l : w_.ui.Label15) {
        setTextColour(l, kRestingColour);
    }
}

void TimetableCopy::Label15_Click(int index) {
    // Both write timetable files: while editing is locked they do nothing, like the other editing
    // controls. A copy remembered before the lock, with the grid moved on to a new day since, must not
    // overwrite that day's timetable.
    if (!w_.module.accessGranted) {
        return;
    }
    if (index == 0) {
        copy();
    } else {
        paste();
    }
}

void TimetableCopy::copy() {
    // The pair is remembered whatever follows, so a paste takes the stored file even after a refused copy.
    copiedDay = w_.tables.editDay;
    copiedSet = w_.module.currentSet;
    if (w_.grid.dataModified && !w_.WriteEditedTimetable(timeFaultTexts(u8("复制")))) {
        return;
    }
    message(u8("复制完毕！"));
}

void TimetableCopy::paste() {
    const int editDay = w_.tables.editDay;
    const int currentSet = w_.module.currentSet;
    if (copiedDay == editDay && copiedSet == currentSet) {
        return;
    }
    if (copiedDay == 0) {
        message(u8("请先复制希望粘贴的作息表数据！"));
        return;
    }
    const QString question =
        u8("真的要将系统粘贴板上的作息表数据粘贴到%1的作息表吗？").arg(fullWeekdayName(editDay));
    if (w_.services().messages.show({question, u8("操作提示"), MessageIcon::None, MessageButtons::YesNo,
                                     MessageAnswer::Yes}) != MessageAnswer::Yes) {
        return;
    }
    const QString source = timetableFilePath(w_.programFolder(), copiedDay, copiedSet);
    const QString target = timetableFilePath(w_.programFolder(), editDay, currentSet);
    const bool sourceExists = QFileInfo::exists(source);
    if (!sourceExists && !QFileInfo::exists(target)) {
        return;
    }
    // An empty source empties the target. Either way the grid and the schedule change only once the file
    // has changed.
    if (!sourceExists) {
        if (!removeFile(target)) {
            error(u8("无法删除作息表文件“%1”！请检查该文件及其文件夹是否可以写入。").arg(target));
            return;
        }
    } else if (!copyFileAtomically(source, target)) {
        error(u8("无法将作息表文件“%1”粘贴到“%2”！请检查这两个文件及其文件夹是否可以读写。")
                  .arg(source, target));
        return;
    }
    w_.status.labelsRestored = 0;
    if (editDay == w_.today()) {
        for (int k = 1; k <= 10; ++k) {
            setBackColour(w_.ui.Text[k][0], paletteColour(15));
        }
        w_.followTodayFile();
    } else {
        choice_.LoadChosenTimetable();
    }
    choice_.focusCursorRow();
}

void TimetableCopy::message(const QString& text) {
    w_.services().messages.show(
        {text, u8("操作提示"), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
}

void TimetableCopy::error(const QString& text) {
    w_.services().messages.show(
        {text, u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
}
