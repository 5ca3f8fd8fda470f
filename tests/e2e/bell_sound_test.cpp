// The real zv rings a bell: under a private X server, into a null sound sink that the test records.
#include "common/gbk.h"
#include "common/mute_file.h"
#include "common/weekday.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

// The suite shares one private X server and one null-sink sound server across its tests; their
// pointers are static and are set once in SetUpTestSuite and freed in TearDownTestSuite.
class BellSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without the tools both pointers stay null, and SetUp skips every test before anything
        // dereferences them.
        if (!soundToolsAvailable()) {
            return;
        }
        x_ = new PrivateXServer;
        sound_ = new NullSinkSoundServer;
        // The sound server starts only after the X server has started, and the first failure's
        // message is kept so that each test reports it in SetUp.
        if (!x_->start()) {
            setUpError_ = x_->error();
        } else if (!sound_->start()) {
            setUpError_ = sound_->error();
        }
    }
    static void TearDownTestSuite() {
        // Deleting the null pointers left when the tools are absent does nothing.
        delete x_;
        delete sound_;
        x_ = nullptr;
        sound_ = nullptr;
    }

    void SetUp() override {
        if (!soundToolsAvailable()) {
            GTEST_SKIP() << "Xvfb, pulseaudio or parec is not installed";
        }
        // A failed assertion here stops the test before it writes a table or starts zv.
        ASSERT_TRUE(setUpError_.isEmpty()) << setUpError_.toStdString();
        // The item must fall on today; a run across midnight would test the day change instead.
        if (QTime::currentTime() > QTime(23, 59, 20)) {
            GTEST_SKIP() << "too close to midnight";
        }
    }

    // Today's timetable with one bell, due `lead` whole seconds from now; returns its wall-clock second.
    double writeBellTable(ProgramFolder& folder, int lead, int duration) {
        // The tone runs four seconds past the bell's duration (9 s for a 5 s bell), so any cut
        // that the test hears comes from zv and not from the file ending.
        EXPECT_TRUE(writeToneFile(folder.file("music/tone.wav"), duration + 4));
        // The due time is a whole epoch second, because the row can hold only whole seconds.
        const QDateTime due = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + lead);
        const QString row = QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\"\r\n");
        // A first row long past, so the bell is row 2 and could also start late if zv came up slowly.
        QString text = QStringLiteral("\"%1\"\r\n").arg(folder.file("music"));
        text += row.arg(QString::fromUtf8("早读"), "0:00:01", "tone.wav", "1", "100", folder.file("music/"));
        // The hour is written without a leading zero, as "H" formats it; 9:05:07 stays 9:05:07.
        text += row.arg(QString::fromUtf8("上课"), due.time().toString("H:mm:ss"), "tone.wav",
                        QString::number(duration), "100", folder.file("music/"));
        // The name takes the weekday of the due date rather than of the current time.
        QFile f(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(due.date())).arg(0)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written GBK-encoded, and the QFile closes when it goes out of scope on
        // return.
        f.write(gbk::encode(text));
        return static_cast<double>(due.toSecsSinceEpoch());
    }

    // This needs the suite's servers: it points zv at the private display and at the null sink.
    QProcessEnvironment zvEnvironment(const ProgramFolder& folder) const {
        QProcessEnvironment env = folder.desktopEnvironment(x_->display());
        sound_->addClientEnvironment(env);
        return env;
    }

    static PrivateXServer* x_;
    static NullSinkSoundServer* sound_;
    static QString setUpError_;
};

PrivateXServer* BellSound::x_ = nullptr;
NullSinkSoundServer* BellSound::sound_ = nullptr;
QString BellSound::setUpError_;

TEST_F(BellSound, IsHeardFromItsSecondForItsDurationAndFadesOut) {
    constexpr int kDuration = 5;
    ProgramFolder folder;
    // A six-second lead gives zv time to start before its bell is due.
    const double due = writeBellTable(folder, 6, kDuration);
    // The recorder starts before zv, so the quiet stretch before the second is on the recording.
    SinkRecorder recorder(*sound_);
    ASSERT_TRUE(recorder.start());
    QProcess zv;
    folder.start(zv, zvEnvironment(folder));
    // With due at T, recording runs to T+6.5, 1.5 s past the expected cut at T+5.
    recorder.recordUntil(due + kDuration + 1.5);
    recorder.stop();
    zv.kill();
    zv.waitForFinished(3000);

    // Silence before the second, then the tone from its second.
    EXPECT_LT(recorder.rms(due - 1.5, due - 0.2), 0.002);
    // The search begins 1.5 s before the second, so an early start would be found; a result that
    // is not positive means no sample passed 0.02.
    const double onset = recorder.firstAbove(due - 1.5, 0.02);
    ASSERT_GT(onset, 0) << "nothing was heard; zv said: " << zv.readAllStandardError().toStdString();
    const double delay = onset - due;
    std::cout << "[ measured ] onset " << std::lround(delay * 1000) << " ms after the second\n";
    EXPECT_GT(delay, SinkRecorder::kEarliestOnset);
    EXPECT_LT(delay, 0.5);

    // Full level until the last three seconds, then falling by a tenth every tick.
    const double full = recorder.rms(due + 0.3, due + 1.8);
    const double fading = recorder.rms(due + kDuration - 2.0, due + kDuration - 1.6);
    const double late = recorder.rms(due + kDuration - 0.6, due + kDuration - 0.2);
    // 0.5/√2 ≈ 0.354 is the RMS of a sine with peak 0.5, and a tolerance of 0.05 is allowed around
    // it.
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(fading, 0.6 * full);
    EXPECT_GT(fading, 0.1 * full);
    EXPECT_LT(late, 0.12 * full);

    // Cut at the duration (by the tick after it), though the file runs on for four more seconds.
    const double end = recorder.lastAbove(due + kDuration + 1.5, 0.004);
    std::cout << "[ measured ] cut " << std::lround((end - due - kDuration) * 1000)
              << " ms after the duration\n";
    // The last audible sample must fall between T+4.5 and T+5.6.
    EXPECT_GT(end, due + kDuration - 0.5);
    EXPECT_LT(end, due + kDuration + 0.6);
    // This window lies within the nine seconds that the tone file covers, so silence here shows
    // that zv stopped the sound.
    EXPECT_LT(recorder.rms(due + kDuration + 0.7, due + kDuration + 1.4), 0.001);
}

TEST_F(BellSound, NothingIsHeardInAMutePeriod) {
    ProgramFolder folder;
    // The bell is due in 4 s and lasts 3 s.
    const double due = writeBellTable(folder, 4, 3);
    // The period runs from a minute ago to ten minutes ahead, so it covers the due second.
    const QDateTime from = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime to = QDateTime::currentDateTime().addSecs(600);
    MutePeriod p;
    p.muteStartStamp = minuteStampOf(from);
    p.muteEndStamp = minuteStampOf(to);
    p.muteStartYear = from.date().year();
    p.muteStartMonth = from.date().month();
    p.muteStartDay = from.date().day();
    p.muteStartHour = from.time().hour();
    p.muteStartMinute = from.time().minute();
    p.muteEndYear = to.date().year();
    p.muteEndMonth = to.date().month();
    p.muteEndDay = to.date().day();
    p.muteEndHour = to.time().hour();
    p.muteEndMinute = to.time().minute();
    ASSERT_TRUE(writeMuteFile(folder.file("jyshj.txt"), p));

    SinkRecorder recorder(*sound_);
    ASSERT_TRUE(recorder.start());
    QProcess zv;
    folder.start(zv, zvEnvironment(folder));
    recorder.recordUntil(due + 2.5);
    recorder.stop();
    // zv must still be running, so the silence comes from the mute period and not from a crashed
    // program.
    EXPECT_EQ(zv.state(), QProcess::Running) << zv.readAllStandardError().toStdString();
    zv.kill();
    zv.waitForFinished(3000);
    // The search starts 3 s before the second, which covers everything from about the moment zv
    // starts.
    EXPECT_LT(recorder.firstAbove(due - 3, 0.004), 0) << "a bell was heard in the mute period";
}

TEST_F(BellSound, BrokenRowsRingNothingAndTheGoodRowsAfterThemRingOnTheirSeconds) {
    ProgramFolder folder;
    // The 0.8 s tone ends before the next good row's search window opens 0.5 s ahead of it.
    ASSERT_TRUE(writeToneFile(folder.file("music/tone.wav"), 0.8));
    // This is a text file with a sound file's extension.
    QFile text(folder.file("music/notes.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Bring the hymn books to the hall.\r\n");
    text.close();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 5);
    // Times written with a leading zero on the hour, as a hand-edited table may hold them.
    auto at = [&](int offset) { return first.addSecs(offset).time().toString("HH:mm:ss"); };
    const QString row = QStringLiteral("\"%1\",\"%2\",\"%3\",\"0\",\"100\",\"%4\"\r\n");
    QString table = QStringLiteral("\"%1\"\r\n").arg(folder.file("music"));
    table += row.arg(QString::fromUtf8("早读"), at(0), "notes.mp3", folder.file("music/"));
    // The row names a file that is not in the folder.
    table += row.arg(QString::fromUtf8("上课"), at(2), "gone.wav", folder.file("music/"));
    table += row.arg(QString::fromUtf8("下课"), at(4), "tone.wav", folder.file("music/"));
    table += row.arg(QString::fromUtf8("上课"), at(6), "tone.wav", folder.file("music/"));
    QFile f(folder.file(QStringLiteral("table/zvfil%1%2.txt").arg(weekdayNumber(first.date())).arg(0)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbk::encode(table));
    f.close();

    SinkRecorder recorder(*sound_);
    ASSERT_TRUE(recorder.start());
    QProcess zv;
    folder.start(zv, zvEnvironment(folder));
    const double t0 = static_cast<double>(first.toSecsSinceEpoch());
    // Recording runs to t0+8, past both good rows at +4 and +6.
    recorder.recordUntil(t0 + 8);
    recorder.stop();
    EXPECT_EQ(zv.state(), QProcess::Running) << zv.readAllStandardError().toStdString();
    zv.kill();
    zv.waitForFinished(3000);

    // The window ends at +3.8, just before the first good row, so it covers only the two broken
    // rows.
    EXPECT_LT(recorder.rms(t0 - 1, t0 + 3.8), 0.002) << "the broken rows played nothing";
    for (int offset : {4, 6}) {
        const double onset = recorder.firstAbove(t0 + offset - 0.5, 0.02);
        ASSERT_GT(onset, 0) << "the row at +" << offset << " s was not heard";
        std::cout << "[ measured ] row at +" << offset << " s: onset "
                  << std::lround((onset - t0 - offset) * 1000) << " ms after its second\n";
        EXPECT_GT(onset, t0 + offset + SinkRecorder::kEarliestOnset);
        // Each good row must start within 0.25 s of its own second, later than kEarliestOnset.
        EXPECT_LT(onset, t0 + offset + 0.25);
    }
}

} // namespace
