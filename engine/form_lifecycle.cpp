// The main window's start-up and its one way to close.
#include "common/mute_file.h"
#include "common/password_file.h"
#include "common/settings_file.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "engine/startup_reports.h"
#include "platform/media_player.h"
#include "platform/messages.h"

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>

namespace {

// Where the password file is looked for when the settings name no folder for it: the program's own
// configuration folder, where the installer puts it.
QString defaultConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/belvora");
}

} // namespace

bool Form1::Form_Load() {
    const auto moment = clock_.hold();
    const SettingsReadResult settings = readSettingsFile(settingsFilePath());
    if (settings.status == SettingsReadStatus::Unreadable) {
        services_.messages.show({QString::fromUtf8("无法读取设置文件“%1”，软件不能运行。请重新安装本软件！")
                                     .arg(settingsFilePath()),
                                 QString::fromUtf8("错误提示"), MessageIcon::Critical, MessageButtons::Ok,
                                 MessageAnswer::Ok});
        return false;
    }
    if (settings.status == SettingsReadStatus::Repaired) {
        startupReports << damagedSettingsReport(settingsFilePath(), settings);
    }
    settingsFileNotRead_ = settings.fileStatus == PlainFileStatus::NotPlain;
    module.takeRecord(settings.record);
    module.savedSet = module.currentSet;
    module.savedSkin = module.skinIndex;
    module.mainCaption = captionOfSet(module.currentSet);
    setWindowTitle(module.mainCaption);

    const QString passwordFolder = module.winDir.isEmpty() ? defaultConfigFolder() : module.winDir;
    module.passwordFilePath = passwordFolder + QStringLiteral("/zvmm.dat");
    const PasswordFileContent password = readPasswordFile(module.passwordFilePath);
    module.accessGranted = password.status == PasswordFileContent::Status::Missing;
    if (password.status == PasswordFileContent::Status::Damaged) {
        startupReports << unusablePasswordFileReport(module.passwordFilePath, password.problem);
    }
    status.editEnabled = module.accessGranted;

    schedule.rowStarted.fill(false);
    layOut();
    connectBars();
    connectTransport();
    if (!module.accessGranted) {
        lockEditingControls();
    }

    const QString muteFile = services_.programFolder + QLatin1Char('/') + QString::fromUtf8(kMuteFileName);
    const MuteFileRead mute = loadMuteFile(muteFile);
    module.mute = mute.period;
    if (mute.state == MuteFileState::Damaged || mute.cutAtLimit) {
        startupReports << damagedMuteFileReport(muteFile, mute);
    }
    schedule.muted = false;
    schedule.muteEnded = false;
    const QDateTime now = this->now();
    module.nowStamp = minuteStampOf(now);
    schedule.muted = module.mute.contains(now) || module.muteWeekday[weekdayNumber(now.date())] == 1;

    tables.musicFolder = services_.programFolder + QStringLiteral("/music");
    grid.highlightCleared = false;
    module.justUnlocked = false;
    grid.suppressScroll = false;

    LoadTodayTimetable();
    PrepareNextItem();
    return true;
}

void Form1::Form_Unload(bool& cancel) {
    if (ended_) {
        return;
    }
    // A dialog over the window (the window is disabled meanwhile) or a box waiting for an answer holds work
    // that is not finished: a restore half copied, edits not yet saved, a question of this very close.
    // Whoever asks, the window stays until that is done, without a word, as it does while locked.
    if (!isEnabled() || QApplication::activeModalWidget() != nullptr) {
        cancel = true;
        return;
    }
    if (!module.accessGranted) {
        cancel = true;
        return;
    }
    if (module.skinIndex != module.savedSkin) {
        // A skin that cannot be stored is reported, but not worth keeping the window open for. The set in
        // use is stored only when the user says so, in SaveData's question.
        SettingsRecord record = module.record();
        record.currentSet = module.savedSet;
        const FileResult written = writeSettings(record);
        if (written) {
            module.savedSkin = module.skinIndex;
        } else {
            services_.messages.show(
                {QString::fromUtf8("无法保存设置文件“%1”：%2").arg(settingsFilePath(), written.error),
                 QString::fromUtf8("错误提示"), MessageIcon::Critical, MessageButtons::Ok,
                 MessageAnswer::Ok});
        }
    }
    bool saveWanted = false;
    if (grid.dataModified) {
        const MessageAnswer answer =
            services_.messages.show({QString::fromUtf8("数据有修改,要保存吗?"), QString::fromUtf8("操作提示"),
                                     MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes});
        saveWanted = answer == MessageAnswer::Yes;
        if (!saveWanted) {
            grid.dataModified = false;
        }
    }
    // A changed set in use or an emptied table still has questions of SaveData to answer.
    saveWanted = saveWanted || module.savedSet != module.currentSet || grid.tableCleared;
    if (saveWanted) {
        grid.saveOk = true;
        SaveData();
        if (!grid.saveOk) {
            cancel = true;
            return;
        }
    }
    if (services_.player.playState() == kPlayPlaying) {
        services_.player.stop();
        services_.player.close();
    }
    ended_ = true;
    if (services_.endProgram) {
        services_.endProgram();
    }
}
