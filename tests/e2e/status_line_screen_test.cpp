// The status line as a person sees it: the real zv on a private X server with a window manager, its
// window read back from the server. The longest text the line shows is drawn whole.
#include "common/utf8_text.h"
#include "common/weekday.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/form_fixture.h"
#include "tests/fixtures/text_ink.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";

// The status line's text colour for a fault (palette 15): nearly white where a stroke covers a pixel
// well, which nothing else near the line is.
bool textPixel(QRgb pixel) {
    return qRed(pixel) >= 200 && qGreen(pixel) >= 200 && qBlue(pixel) >= 200;
}

bool anyNear(const QImage& image, int x, int y, const std::function<bool(QRgb)>& ink) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.valid(p) && ink(image.pixel(p))) {
                return true;
            }
        }
    }
    return false;
}

class StatusLineOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsAvailable() || !WindowManager::available()) {
            GTEST_SKIP() << "Xvfb, pulseaudio or the window manager is not installed";
        }
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
        ASSERT_TRUE(wm_.start(x_.display())) << wm_.error().toStdString();
        ASSERT_TRUE(sound_.start()) << sound_.error().toStdString();
    }
    void TearDown() override {
        if (zv_.state() != QProcess::NotRunning) {
            zv_.kill();
            zv_.waitForFinished(3000);
        }
    }

    PrivateXServer x_;
    WindowManager wm_;
    NullSinkSoundServer sound_;
    ProgramFolder folder_;
    QProcess zv_;
};

TEST_F(StatusLineOnScreen, TheDamagedTimetableTextIsDrawnWhole) {
    // Whatever day it is, today's timetable file of set 0 cannot be read: a folder stands in its place.
    for (int day = 1; day <= 7; ++day) {
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("table/zvfil%1%2.txt").arg(day).arg(0)));
    }
    const QDate day = QDate::currentDate();
    const QString text = u8("今天的作息时间表文件zvfil%1%2.txt无法读取，今天不会播放任何项目，请检查该文件！")
                             .arg(weekdayNumber(day))
                             .arg(0);

    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    QProcessEnvironment env = folder_.desktopEnvironment(x_.display());
    sound_.addClientEnvironment(env);
    folder_.start(zv_, env);
    const unsigned long main = desk.waitForWindow(u8(kMainTitle), 15000);
    ASSERT_NE(main, 0u) << zv_.readAllStandardError().toStdString();
    // The first status tick has run once the window shows.
    QThread::msleep(800);
    const QImage shown = desk.grab(main);
    ASSERT_FALSE(shown.isNull());
    if (QDate::currentDate() != day) {
        GTEST_SKIP() << "the day turned while the program started";
    }

    // Where the line lies and how it is set: the same window of fixed size and layout, made here
    // offscreen with the same text.
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    w.setStatusLine(text, 15);
    ASSERT_EQ(shown.size(), w.size());
    const QLabel* line = w.ui.Label5;
    const QRect place(line->mapTo(&w, QPoint(0, 0)), line->size());
    const int flags = static_cast<int>(line->alignment()) | (line->wordWrap() ? Qt::TextWordWrap : 0);
    // The whole text as the line's font draws it in the line's place, nothing cut: what must be seen.
    const int margin = 100;
    const QImage whole = drawnText(text, line->font(), flags, place.size(), margin);
    const QPoint origin = place.topLeft() - QPoint(margin, margin);
    // Where the text may be seen: from the line's left to "后台运行", in the rows of the line itself
    // (the skin is lighter above and below them).
    const QRect room(QPoint(place.left() - 4, place.top() - 2),
                     QPoint(w.ui.Label16->mapTo(&w, QPoint(0, 0)).x() - 1, place.bottom() + 2));

    // Each pixel of the whole text's ink is seen in the room, in every tenth of the text's width: its
    // end too.
    constexpr int kParts = 10;
    std::array<int, kParts> ink{};
    std::array<int, kParts> seen{};
    const int textWidth = std::max(1, QFontMetrics(line->font()).horizontalAdvance(text));
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (qAlpha(whole.pixel(x, y)) < 128) {
                continue;
            }
            const QPoint p = origin + QPoint(x, y);
            const int part = std::clamp((p.x() - place.left()) * kParts / textWidth, 0, kParts - 1);
            ++ink[part];
            seen[part] += room.contains(p) && anyNear(shown, p.x(), p.y(), textPixel) ? 1 : 0;
        }
    }
    int inkCount = 0;
    int seenCount = 0;
    for (int part = 0; part < kParts; ++part) {
        inkCount += ink[part];
        seenCount += seen[part];
        if (ink[part] > 0) {
            EXPECT_GE(seen[part] * 100 / ink[part], 80)
                << "of tenth " << part + 1 << " of the text, on screen";
        }
    }
    ASSERT_GT(inkCount, 0);
    EXPECT_GE(seenCount * 100 / inkCount, 90) << "of the whole text's ink, on the screen";

    // And what the room shows is that text: no "…" and no other strokes.
    int shownCount = 0;
    int explainedCount = 0;
    auto wholeInkNear = [&](const QPoint& p) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy) - origin;
                if (whole.valid(q) && qAlpha(whole.pixel(q)) > 0) {
                    return true;
                }
            }
        }
        return false;
    };
    for (int y = room.top(); y <= room.bottom(); ++y) {
        for (int x = room.left(); x <= room.right(); ++x) {
            if (textPixel(shown.pixel(x, y))) {
                ++shownCount;
                explainedCount += wholeInkNear(QPoint(x, y)) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(shownCount, 0);
    EXPECT_GE(explainedCount * 100 / shownCount, 90) << "of the room's text ink, in the whole text";
    if (HasFailure()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("status_line_on_screen.png"));
        shown.copy(room.adjusted(-10, -10, 10, 10)).save(saved);
        ADD_FAILURE() << "the screen's status line is in " << saved.toStdString();
    }
}

} // namespace
