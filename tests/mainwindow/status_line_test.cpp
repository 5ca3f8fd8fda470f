// Every text of the status line is drawn whole at the window's size: left of "后台运行", above the grid's
// buttons and over no other control.
#include "common/utf8_text.h"
#include "engine/held_bells.h"
#include "engine/next_item.h"
#include "engine/status_text_fit.h"
#include "platform/picture_box.h"
#include "tests/fixtures/text_ink.h"
#include "tests/mainwindow/main_window_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <map>
#include <set>
#include <vector>

namespace {

// Every text that the status line can show, its blanks filled in every way they can be: with each
// weekday's label and with the name of each weekday's and set's timetable file. One line adds a text.
std::vector<QString> everyStatusText(const Form1& w) {
    std::vector<QString> texts = {
        u8(kMissingSoundText),
        u8(kUnplayableSoundText),
        u8(kHeldBellText),
        u8(kNoSoundDeviceText),
    };
    for (int flags = 0; flags < 16; ++flags) {
        for (const QLabel* today : w.ui.Label3) {
            for (const QLabel* edited : w.ui.Label3) {
                texts.push_back(
                    composeStatusText({(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, today->text(),
                                       edited->text(), QString(), (flags & 8) != 0}));
            }
        }
    }
    for (const QLabel* edited : w.ui.Label3) {
        texts.push_back(muteStatusText(edited->text()));
    }
    for (int day = 1; day <= 7; ++day) {
        for (int set = 0; set <= 7; ++set) {
            texts.push_back(unreadableTodayText(QStringLiteral("zvfil%1%2.txt").arg(day).arg(set)));
        }
    }
    std::set<QString> seen;
    std::erase_if(texts, [&seen](const QString& t) { return !seen.insert(t).second; });
    return texts;
}

// What the status line draws is the whole text, inside the label, in the line's own font family at a
// readable size; the label lies left of "后台运行" and over no other shown control.
::testing::AssertionResult drawnWhole(Form1& w, const QString& text) {
    const QLabel* line = w.ui.Label5;
    if (line->text() != text) {
        return ::testing::AssertionFailure() << "the line holds " << line->text().toStdString();
    }
    const int flags = static_cast<int>(line->alignment()) | (line->wordWrap() ? Qt::TextWordWrap : 0);
    if (const int outside = inkOutside(text, line->font(), flags, line->contentsRect().size()); outside > 0) {
        return ::testing::AssertionFailure() << outside << " pixels of the text fall outside the "
                                             << line->width() << "x" << line->height() << " label";
    }
    if (line->font().family() != w.ui.Label16->font().family() ||
        line->font().pixelSize() < kSmallestStatusPixels) {
        return ::testing::AssertionFailure() << "drawn in " << line->font().toString().toStdString();
    }
    const QRect place(line->mapTo(&w, QPoint(0, 0)), line->size());
    if (place.right() >= w.ui.Label16->mapTo(&w, QPoint(0, 0)).x()) {
        return ::testing::AssertionFailure() << "the line reaches " << place.right() << ", into 后台运行";
    }
    for (QWidget* other : w.findChildren<QWidget*>()) {
        const bool control = other->parentWidget() == &w || other->parentWidget() == w.ui.Picture4;
        if (!control || other == line || other == w.ui.Picture4 || !other->isVisibleTo(&w)) {
            continue;
        }
        if (place.intersects(QRect(other->mapTo(&w, QPoint(0, 0)), other->size()))) {
            return ::testing::AssertionFailure() << "the line covers " << other->objectName().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(StatusLine, EveryTextIsDrawnWhole) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    const std::vector<QString> texts = everyStatusText(w);
    ASSERT_GT(texts.size(), 15u);
    for (const QString& text : texts) {
        w.setStatusLine(text, 15);
        EXPECT_TRUE(drawnWhole(w, text)) << text.toStdString();
    }
}

TEST(StatusLine, TheWindowsOwnWaysToTheLineDrawItWhole) {
    const QString today = u8("今天的作息时间表文件zvfil20.txt无法读取，今天不会播放任何项目，请检查该文件！");
    {
        SCOPED_TRACE("today's timetable cannot be read");
        MainWindowFixture f;
        f.folder.makeFolder("table/zvfil20.txt");
        ASSERT_TRUE(f.start());
        EXPECT_TRUE(drawnWhole(f.w(), today));
        QTest::mouseClick(f.w().ui.Label3[5], Qt::LeftButton);
        EXPECT_TRUE(drawnWhole(f.w(), today));
    }
    MainWindowFixture f;
    f.writeNumberedTimetable(2, 0, 3);
    f.writeNumberedTimetable(6, 0, 3);
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    {
        SCOPED_TRACE("another weekday chosen");
        QTest::mouseClick(w.ui.Label3[5], Qt::LeftButton);
        EXPECT_TRUE(
            drawnWhole(w, u8("系统正在按星期一的设置运行，您现在已选择修改星期五的设置！保存数据后生效！")));
    }
    {
        SCOPED_TRACE("muted by the status tick");
        f.module.muteWeekday[2] = 1;
        w.Timer2_Timer();
        EXPECT_TRUE(drawnWhole(w, u8("系统处于静音状态，您现在已选择修改星期五的设置！保存数据后生效！")));
    }
}

// Where every control of the window lies, but the status line.
std::map<const QWidget*, QRect> placesBesideTheLine(Form1& w) {
    std::map<const QWidget*, QRect> places;
    for (const QWidget* control : w.findChildren<QWidget*>()) {
        if (control != w.ui.Label5) {
            places[control] = QRect(control->mapTo(&w, QPoint(0, 0)), control->size());
        }
    }
    return places;
}

TEST(StatusLine, KeepsItsPlaceMovesNothingAndTakesItsOwnFontAgainForAShortText) {
    MainWindowFixture f;
    ASSERT_TRUE(f.start());
    Form1& w = f.w();
    QLabel* line = w.ui.Label5;
    const QFont own = line->font();
    const QRect loaded = line->geometry();
    const std::map<const QWidget*, QRect> others = placesBesideTheLine(w);
    const QString longest =
        u8("今天的作息时间表文件zvfil77.txt无法读取，今天不会播放任何项目，请检查该文件！");
    // A text far longer than any the program has still comes whole, on two lines in the line's place.
    const QString overlong = longest + longest.left(20);
    const QString shortText = u8("系统正在按星期一的设置运行，数据已加锁！");
    for (const QString& text : {longest, overlong, shortText}) {
        SCOPED_TRACE(text.toStdString());
        w.setStatusLine(text, 9);
        EXPECT_TRUE(drawnWhole(w, text));
        EXPECT_EQ(line->geometry().topLeft(), loaded.topLeft());
        EXPECT_TRUE(line->toolTip().isEmpty());
        EXPECT_TRUE(placesBesideTheLine(w) == others);
    }
    EXPECT_EQ(line->font(), own);
    EXPECT_FALSE(line->wordWrap());
    EXPECT_EQ(line->height(), loaded.height());
    // Sized to the text again, not left as wide as the long texts before it.
    const int advance = QFontMetrics(own).horizontalAdvance(shortText);
    EXPECT_GE(line->width(), advance);
    EXPECT_LE(line->width(), advance + 4);
}

} // namespace
