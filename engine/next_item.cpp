// Choosing the next item of today's timetable by the clock.
#include "engine/next_item.h"

#include "common/file_name_bytes.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "common/timetable_file.h"
#include "common/weekday.h"
#include "engine/form1.h"
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "platform/media_player.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

NextItemScan scanNextItem(const Timetable& table, int rowCount, std::int32_t nowSeconds) {
    NextItemScan scan;
    std::int32_t candidate = 0;
    for (int i = 1; i <= rowCount && i <= kMaxTimetableRows; ++i) {
        scan.prevSeconds = candidate;
        if (const auto start = readStartTime(table.at(i, kColStart))) {
            candidate = start->secondOfDay();
        }
        if (nowSeconds <= candidate) {
            scan.row = i;
            scan.candidateSeconds = candidate;
            return scan;
        }
    }
    scan.row = 1;
    scan.candidateSeconds = candidate;
    return scan;
}

int firstCharCode(const QString& fileName) {
    const QByteArray first = gbk::encode(fileName.left(1));
    if (first.isEmpty()) {
        return 0;
    }
    const int lead = static_cast<unsigned char>(first[0]);
    return first.size() == 1 ? lead : lead * 256 + static_cast<unsigned char>(first[1]);
}

bool isTimedFileName(const QString& fileName) {
    const int code = firstCharCode(fileName);
    return code < 70 || code > 74;
}

QString composeStatusText(const StatusInputs& in) {
    const bool editable = in.editEnabled || in.dayChosen;
    QString text;
    if (!in.todayMissing) {
        if (in.dayChosen) {
            text = QString::fromUtf8("系统正在按%1的设置运行，您现在已选择修改%2的设置！保存数据后生效！")
                       .arg(in.todayLabel, in.editLabel);
        } else if (in.editEnabled) {
            text = QString::fromUtf8("系统正在按%1的设置运行，您现在可修改%2的设置！保存数据后生效！")
                       .arg(in.todayLabel, in.editLabel);
        } else {
            text = QString::fromUtf8("系统正在按%1的设置运行，数据已加锁！").arg(in.todayLabel);
        }
    } else {
        text =
            QString::fromUtf8("您现在可对%1的设置进行输入！输入完成后保存数据立即生效！").arg(in.editLabel);
    }
    if (in.muted) {
        text = editable ? muteStatusText(in.editLabel) : QString::fromUtf8("系统处于静音状态，数据已加锁！");
    }
    if (!in.unreadableFile.isEmpty()) {
        text = unreadableTodayText(in.unreadableFile);
    }
    return text;
}

QString muteStatusText(const QString& editLabel) {
    return QString::fromUtf8("系统处于静音状态，您现在已选择修改%1的设置！保存数据后生效！").arg(editLabel);
}

QString unreadableTodayText(const QString& fileName) {
    return QString::fromUtf8("今天的作息时间表文件%1无法读取，今天不会播放任何项目，请检查该文件！")
        .arg(fileName);
}

QString unreadableTodayFile(const TableState& tables, int set) {
    if (!tables.todayUnreadable) {
        return {};
    }
    return QFileInfo(timetableFilePath(QString(), tables.runDay, set)).fileName();
}

void Form1::describeNextRow(const TimetableRow& row) {
    schedule.nextFile = row[kColFolder] + row[kColFile];
    showNextRowStatus(row);
    schedule.nextTimed = isTimedFileName(row[kColFile]);
}

void Form1::showNextRowStatus(const TimetableRow& row) {
    const QString file = row[kColFolder] + row[kColFile];
    // The line speaks of the next row now, no longer of a sound that failed.
    status.soundFailureText.clear();
    // With no row to play, or a row that shuts the computer down, there is no sound to warn about.
    const bool sounds = tables.runRowCount > 0 && !isShutdownItem(row[kColName]);
    // A name with no UTF-8 file is the file whose name is that text in GBK, as a Windows archive leaves it.
    if (sounds && !nameBytes::isPlainFile(file)) {
        setStatusLine(QString::fromUtf8(kMissingSoundText), kFailureColour);
    } else if (sounds && !services_.player.canPlay(file)) {
        setStatusLine(QString::fromUtf8(kUnplayableSoundText), kFailureColour);
    } else {
        setStatusLine(status.statusText, tables.todayUnreadable ? kFailureColour : 9);
    }
}

void Form1::PrepareNextItem(bool resync) {
    const auto moment = clock_.hold();
    const QTime time = now().time();
    const std::int32_t nowSeconds = time.hour() * 3600 + time.minute() * 60 + time.second();
    const NextItemScan scan = scanNextItem(tables.runTable, tables.runRowCount, nowSeconds);
    schedule.nextRow = scan.row;
    schedule.prevSeconds = scan.prevSeconds;
    const int todayNumber = today();
    // A resync moves the grid only when it shows today's table without unsaved edits; otherwise the grid,
    // its position and its modified mark stay as the user left them.
    const bool moveGrid = !resync || (tables.editDay == todayNumber && !grid.dataModified);
    if (moveGrid) {
        grid.cursorRow = scan.row;
        grid.topRow = scan.row < 10 ? 1 : scan.row - 9;
        grid.schedTopRow = grid.topRow;
        setGridFirstTab(scan.row);
        // The grid holds the table as loaded, so the refill below paints the mark again (after a save
        // too, which reaches here with the modified mark still set).
        grid.dataModified = false;
        tjsumrec();
        RefreshGrid();
    }
    schedule.awaitingNext = true;

    status.statusText = composeStatusText({tables.todayMissing, status.editEnabled, schedule.muted,
                                           ui.Label3[todayNumber - 1]->text(),
                                           ui.Label3[std::clamp(tables.editDay, 1, 7) - 1]->text(),
                                           unreadableTodayFile(tables, module.currentSet)});
    const TimetableRow& row = tables.runTable.row(scan.row);
    schedule.nextTimeText = withSeconds(row[kColStart]);
    schedule.nextSeconds = scan.candidateSeconds;
    describeNextRow(row);
    // The day the run table was read for: when the day turned between that read and this call, the
    // scheduler sees the difference at its next tick and reads today's table.
    schedule.runWeekday = tables.runDay != 0 ? tables.runDay : todayNumber;
    for (QLabel* l : ui.Label3) {
        setTextColour(l, paletteColour(0));
    }
    setTextColour(ui.Label3[todayNumber - 1], paletteColour(14));
    // A resync that leaves the grid on another weekday leaves the header and that weekday's mark with it.
    const int shownDay = tables.editDay >= 1 && tables.editDay <= 7 ? tables.editDay : todayNumber;
    if (shownDay != todayNumber) {
        setTextColour(ui.Label3[shownDay - 1], paletteColour(15));
    }
    ui.Label6->setText(ui.Label3[shownDay - 1]->text());
}
