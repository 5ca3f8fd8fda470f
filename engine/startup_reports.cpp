// The reports of damaged data files at start-up.
#include "engine/startup_reports.h"

#include "common/utf8_text.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "platform/messages.h"

#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace {

// Collects, in weekday order 1..7, each day whose muteWeekday entry is exactly 1. With no such
// day, the text says that every day plays.
QString silentWeekdays(const SettingsRecord& r) {
    QStringList days;
    for (int d = 1; d <= 7; ++d) {
        if (r.muteWeekday[d] == 1) {
            days << weekdayLabel(d);
        }
    }
    return days.isEmpty() ? u8("每天都播放") : u8("%1不播放").arg(days.join(u8("、")));
}

// Why a file is damaged, when that lies in the file itself rather than in what it holds.
QString fileFaultNote(PlainFileStatus status) {
    // Only TooLarge and NotPlain add a note. Every other status, Ok included, gives an empty
    // string, so the sentence reads straight on.
    switch (status) {
    case PlainFileStatus::TooLarge:
        return u8("（文件太大，只读取了开头的1 MiB）");
    case PlainFileStatus::NotPlain:
        return u8("（%1）").arg(plainFileProblem(status));
    default:
        return {};
    }
}

} // namespace

QString damagedSettingsReport(const QString& path, const SettingsReadResult& read) {
    static const char* const numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八"};
    const SettingsRecord& inUse = read.record;
    // Clamped so that a bad currentSet never indexes outside numerals: 9 reports the eighth set
    // and -1 the first.
    const int set = std::clamp<int>(inUse.currentSet, 0, 7);
    // Of a file cut at the limit, the record at its beginning is normally whole.
    const QString taken = read.fileStatus == PlainFileStatus::TooLarge
                              ? u8("其中读出的设置照常使用，无法读取的设置改用默认值")
                              : u8("其中无法读取的设置已改用默认值");
    // The first arg call fills %1 to %4 at once; the next fills the lowest marker left, %5, with
    // the skin, and the last fills %6.
    QString text = u8("设置文件“%1”已损坏%2，%3：现在使用第%4套作息时间、第%5种皮肤，%6。")
                       .arg(path, fileFaultNote(read.fileStatus), taken, u8(numerals[set]))
                       .arg(inUse.skinIndex)
                       .arg(silentWeekdays(inUse));
    if (read.unitNameCut) {
        text += u8("单位名称中有空字符，只使用它前面的“%1”。").arg(inUse.unitName);
    }
    // Only a NotPlain settings file gets the warning that this run's changes will not be saved.
    if (read.fileStatus == PlainFileStatus::NotPlain) {
        text += u8("为了不用默认值覆盖它，本次运行中更改的设置不会保存。");
    }
    return text;
}

QString timetableFaultsReport(const QString& path, const TimetableFileFaults& faults) {
    QStringList what;
    if (faults.tooLarge) {
        what << u8("文件太大，只读取了开头的1 MiB");
    }
    // Where the limit cut the file, its end is the program's doing.
    if (faults.cutShort && !faults.tooLarge) {
        what << u8("文件在一个项目中间结束");
    }
    if (faults.notGbk) {
        what << u8("含有无法识别的字符");
    }
    if (faults.nul) {
        what << u8("含有空字符");
    }
    QString text = u8("作息时间表文件“%1”").arg(path);
    // When the file is also over the row limit, the sentence runs on into the over-limit part
    // instead of closing with the request to check the file.
    if (faults.damaged()) {
        text += u8("已损坏（%1），其中能读出的项目照常使用").arg(what.join(u8("、")));
        text += faults.overLimit ? u8("；文件中") : u8("，请检查该文件！");
    }
    if (faults.overLimit) {
        // Both %1 markers take kMaxTimetableRows, since one arg fills every occurrence of the
        // lowest marker.
        text += u8("的项目超过%1项：第%1项以后的项目不使用，保存这一天的作息表时将被删除。")
                    .arg(kMaxTimetableRows);
    }
    return text;
}

void Form1::reportTimetableFaults(const QString& path, const TimetableFileFaults& faults) {
    // A file that now reads without faults is forgotten, so a fault that comes back later is
    // reported again.
    if (!faults.any()) {
        reportedTimetables.remove(path);
        return;
    }
    // A path is reported once until it reads clean again, so repeated loads on the tick do not
    // pile up the same message.
    if (reportedTimetables.contains(path)) {
        return;
    }
    reportedTimetables.insert(path);
    startupReports << timetableFaultsReport(path, faults);
    // Before the timers run, startTimers shows the reports; after, they wait for the event loop, so that a
    // load on the scheduler's tick is never held up by the box.
    if (ui.Timer1->isActive()) {
        QTimer::singleShot(0, this, &Form1::showStartupReports);
    }
}

QString damagedMuteFileReport(const QString& path, const MuteFileRead& read) {
    // Only a cut at the limit earns a note; otherwise the note is empty.
    const QString note = fileFaultNote(read.cutAtLimit ? PlainFileStatus::TooLarge : PlainFileStatus::Ok);
    // With state Ok, the mute periods read from the start of the file stay in use; any other state
    // uses none of them.
    if (read.state == MuteFileState::Ok) {
        return u8("静音时段文件“%1”已损坏%2，其开头的静音时段照常使用，请检查该文件！").arg(path, note);
    }
    return u8("静音时段文件“%1”已损坏%"
              "2，其中的静音时段不能使用：重新设置静音时段之前，铃声和音乐都照常播放。")
        .arg(path, note);
}

QString closeRequestUnavailableReport(const QString& path, const QString& why) {
    return u8("无法建立接收安装程序关闭请求的套接字“%1”（%2）：重新安装前请先手动关闭本软件。"
              "铃声和音乐照常播放。")
        .arg(path, why);
}

QString unusableOptionsFileReport(const QString& path, PlainFileStatus status) {
    // An Ok or missing options file gives an empty report.
    if (status == PlainFileStatus::Ok || status == PlainFileStatus::Missing) {
        return {};
    }
    const QString text = u8("选项文件“%1”不能使用（%2），其中的选项都改用默认值："
                            "关机命令、主页和下载链接、主密码都按软件自带的设置。");
    return text.arg(path, plainFileProblem(status));
}

QString unusablePasswordFileReport(const QString& path, PasswordFileContent::Problem problem) {
    return u8("密码文件“%1”不能使用（%2），其中保存的密码无法读出：软件保持锁定，"
              "只有主密码才具有设置参数和关闭程序的权限。")
        .arg(path, passwordFileProblem(problem));
}

QString unusableMasterPasswordReport(const QString& path, const QString& configured,
                                     const PasswordHashFunction& hash) {
    // An unset master hash, or one that isUsablePasswordHash accepts, gives an empty report.
    if (configured.isEmpty() || isUsablePasswordHash(configured, hash)) {
        return {};
    }
    return u8("选项文件“%1”中的主密码设置（[password] master）无效或超出本软件自身的计算量，未被采用："
              "主密码按软件自带的设置。")
        .arg(path);
}

void Form1::showStartupReports() {
    if (startupReports.isEmpty()) {
        return;
    }
    const QString text = startupReports.join(QStringLiteral("\n\n"));
    // The list is cleared before the box opens, so any further queued call finds it empty and
    // returns, and reports added meanwhile start a new list.
    startupReports.clear();
    services_.messages.show(
        {text, u8("错误提示"), MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
}
