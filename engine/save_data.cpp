// Saving: the settings that changed, the edited timetable, and the offer to fill a set's empty weekdays.
#include "common/settings_file.h"
#include "common/text_record.h"
#include "common/timetable_file.h"
#include "common/utf8_text.h"
#include "engine/copy_offer.h"
#include "engine/form1.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

void showError(Form1& w, const QString& text) {
    w.services().messages.show(
        {text, u8("错误提示"), MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
}

bool storeSettings(Form1& w, const SettingsRecord& record) {
    const FileResult written = w.writeSettings(record);
    if (!written) {
        showError(w, u8("无法保存设置文件“%1”：%2").arg(w.settingsFilePath(), written.error));
    }
    return written.ok;
}

enum class CopyOutcome { NotMade, Copied, Failed };

// Copies the first weekday timetable of the set onto its weekdays without one, when the user agrees. A copy
// that fails is reported; the other copies are made all the same.
CopyOutcome offerCopyOntoEmptyWeekdays(Form1& w) {
    const QString folder = w.programFolder();
    const int set = w.module.currentSet;
    const CopyOffer offer = findCopyOffer(folder, set);
    if (!offer.worthAsking()) {
        return CopyOutcome::NotMade;
    }
    const QString question = u8("要复制%1的作息表数据到其它尚未输入任何数据的空白作息表吗？")
                                 .arg(fullWeekdayName(offer.sourceDay));
    if (w.services().messages.show({question, u8("操作提示"), MessageIcon::None, MessageButtons::YesNo,
                                    MessageAnswer::Yes}) != MessageAnswer::Yes) {
        return CopyOutcome::NotMade;
    }
    const QString source = timetableFilePath(folder, offer.sourceDay, set);
    const int todayNumber = w.today();
    bool todayCreated = false;
    QStringList failures;
    for (int d : offer.emptyDays) {
        const QString target = timetableFilePath(folder, d, set);
        const FileResult copied = copyFileAtomically(source, target);
        if (copied) {
            todayCreated = todayCreated || d == todayNumber;
        } else {
            failures << u8("“%1”：%2").arg(target, copied.error);
        }
    }
    if (!failures.isEmpty()) {
        showError(w, u8("无法复制作息表到以下文件：\n%1").arg(failures.join(QLatin1Char('\n'))));
    }

    // The grid holds no unsaved edit here, so it shows exactly the file; rows the file does not reach must
    // not keep what the table held before.
    w.tables.editTable.clear();
    w.LoadEditedTimetable();
    // A new file for today must ring today, also while the grid shows another weekday (the reload above
    // already covers a grid that shows today).
    if (todayCreated && w.tables.editDay != todayNumber) {
        w.reloadRunTable();
        w.PrepareNextItem(true);
    }
    return failures.isEmpty() ? CopyOutcome::Copied : CopyOutcome::Failed;
}

} // namespace

void Form1::SaveData() {
    if (module.skinIndex != module.savedSkin) {
        // Storing the skin must not store a changed set behind the user's back: that takes the question
        // below.
        SettingsRecord record = module.record();
        record.currentSet = module.savedSet;
        // A skin that cannot be stored is reported but does not fail the save: it holds no timetable data.
        if (storeSettings(*this, record)) {
            module.savedSkin = module.skinIndex;
        }
    }

    if (module.savedSet != module.currentSet) {
        const QString question = u8("您从原来使用的第%1套作息表改到了使用第%2套，要保存吗？")
                                     .arg(module.savedSet + 1)
                                     .arg(module.currentSet + 1);
        if (services_.messages.show({question, u8("操作提示"), MessageIcon::None, MessageButtons::YesNo,
                                     MessageAnswer::Yes}) == MessageAnswer::Yes) {
            if (storeSettings(*this, module.record())) {
                module.savedSet = module.currentSet;
                module.savedSkin = module.skinIndex;
            } else {
                grid.saveOk = false;
            }
        }
    }

    if (grid.dataModified) {
        if (!WriteEditedTimetable(timeFaultTexts(u8("保存")))) {
            grid.saveOk = false;
            return;
        }
        grid.dataModified = false;
        services_.messages.show(
            {u8("数据成功保存！"), u8("操作提示"), MessageIcon::None, MessageButtons::Ok, MessageAnswer::Ok});
    }

    switch (offerCopyOntoEmptyWeekdays(*this)) {
    case CopyOutcome::Copied:
        grid.tableCleared = false;
        break;
    case CopyOutcome::Failed:
        grid.saveOk = false;
        break;
    case CopyOutcome::NotMade:
        break;
    }
}

bool Form1::WriteEditedTimetable(const TimeFaultTexts& texts) {
    tjsumrec();
    if (tables.rowCount == 0 && QFileInfo::exists(tables.editFile)) {
        const FileResult removed = removeFile(tables.editFile);
        if (!removed) {
            showError(*this, u8("无法删除作息表文件“%1”：%2").arg(tables.editFile, removed.error));
            return false;
        }
        // Today's rows are gone with the file: none of them may ring any more.
        if (tables.editDay == today()) {
            followTodayFile();
        }
        return true;
    }

    const StartTimeFault fault = checkStartTimes(tables.editTable, tables.rowCount);
    if (fault.fault != TimeFault::None) {
        // The grid shows the times as the check left them, leading zeros dropped, with the faulty row in
        // view; once the message is read the focus is in its time, ready to be corrected.
        showGridRow(fault.row);
        showError(*this, tables.editTable.at(fault.row, kColName) + texts.of(fault.fault));
        ui.Text[fault.row - grid.topRow + 1][kColStart]->setFocus(Qt::OtherFocusReason);
        grid.cursorRow = fault.row;
        return false;
    }

    TimetableFileContent content;
    content.folder = tables.musicFolder;
    const QString defaultFolder = services_.programFolder + QStringLiteral("/music/");
    for (int i = 1; i <= tables.rowCount; ++i) {
        TimetableRow& row = tables.editTable.row(i);
        for (QString& cell : row) {
            cell = stripRecordBreakers(cell);
        }
        if (row[kColFolder].isEmpty()) {
            row[kColFolder] = defaultFolder;
        }
        row[kColVolume] = clampedVolume(row[kColVolume]);
        content.rows.push_back(row);
    }
    // The grid shows what is stored, corrected volumes included.
    RefreshGrid();
    const FileResult written = writeTimetableFile(tables.editFile, content);
    if (!written) {
        showError(*this, u8("无法保存作息表文件“%1”：%2").arg(tables.editFile, written.error));
        return false;
    }

    if (tables.editDay == today()) {
        followTodayFile();
    }
    return true;
}
