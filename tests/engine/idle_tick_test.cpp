// While nothing is due the ticks leave the window alone: the scheduler repaints nothing, and the status
// tick repaints only what changes on screen (the marquee's letters and the clock), nothing beneath them.
#include "tests/engine/scheduler_fixture.h"

#include <QCoreApplication>
#include <QSet>

namespace {

using F = SchedulerFixture;

class PaintCounter : public QObject {
public:
    QSet<QString> painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted.insert(watched->objectName());
        }
        return false;
    }
};

TEST(IdleTicks, RepaintOnlyWhatChangesOnScreen) {
    F f;
    f.writeNumberedTimetable(F::kMonday, 0, 150);
    f.folder.write("music/bell.wav", "RIFF");
    f.loadAt(QTime(11, 0));
    f.w().show();
    // The first ticks draw the bars and the first marquee letters.
    for (int i = 0; i < 5; ++i) {
        f.step();
        f.w().Timer2_Timer();
        QCoreApplication::processEvents();
    }
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 50; ++i) {
        f.step(); // 11:00:00.5 .. 11:00:05.5, a full timetable and no row due
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0) << counter.painted.values().join(' ').toStdString();

    counter.painted.clear();
    for (int i = 0; i < 10; ++i) {
        f.clock.advanceMs(500);
        f.w().Timer2_Timer();
        QCoreApplication::processEvents();
    }
    // The letters and the clock paint their own background: the picture, the clock's panel and the
    // window beneath them are not drawn again.
    const QSet<QString> allowed = {"Label4_0", "Label4_1", "Label4_2", "Label4_3", "Label4_4",
                                   "Label4_5", "Label4_6", "Label4_7", "Label4_8", "Text11"};
    EXPECT_TRUE(counter.painted.contains("Text11"));
    EXPECT_TRUE(counter.painted.contains("Label4_3"));
    EXPECT_TRUE(counter.painted.subtract(allowed).isEmpty())
        << counter.painted.values().join(' ').toStdString();
    qApp->removeEventFilter(&counter);
}

TEST(IdleTicks, WhileASoundPlaysTheProgressBarAloneRepaints) {
    // Played once to its end, and played for a duration: the grid follows the schedule at every tick of
    // the second, and its next-item mark must not repaint each time.
    for (const char* duration : {"0", "60"}) {
        SCOPED_TRACE(duration);
        F f;
        f.addSound("song.mp3", 120);
        f.writeToday({F::row("1", "11:00:01", "song.mp3", duration)});
        f.loadAt(QTime(11, 0));
        f.w().show();
        f.runFor(2);
        ASSERT_EQ(f.started(), QStringList{"song.mp3"});
        QCoreApplication::processEvents();
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        for (int i = 0; i < 100; ++i) {
            f.step();
            QCoreApplication::processEvents();
        }
        // The fill grows over ten seconds of a two-minute sound; the picture and window beneath stay.
        EXPECT_GT(counter.paints, 0);
        EXPECT_EQ(counter.painted.values().join(' ').toStdString(), "Picture1");
        qApp->removeEventFilter(&counter);
    }
}

} // namespace
