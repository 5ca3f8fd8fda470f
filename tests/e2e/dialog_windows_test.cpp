// The real zv's dialogs under a private X server with a window manager, read back from the X server: each
// dialog is owned by the main window and stays above it when the disabled window is clicked, is not to be
// maximised, is minimised by openbox only together with the main window, and keeps the program from
// closing; under openbox and metacity, a dialog or a box of it that the window manager minimised comes
// back with the keyboard on a click on the main window or its activation; after a check's message box in
// the mute dialog the keys reach the box at fault; the frames that the window manager draws show the
// dialogs' and boxes' whole titles.
#include "common/utf8_text.h"
#include "platform/close_request.h"
#include "platform/runtime_folder.h"
#include "tests/e2e/drawn_title.h"
#include "tests/e2e/program_folder.h"
#include "tests/e2e/sound_servers.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_desktop.h"
#include "tests/fixtures/form_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// The screen sizes in the tests' names.
void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace {

const char* const kMainTitle = "实验小学Belvora(第一套作息时间)";

// The mute period of 13 December 2026, 8:00 to 12:00, as the mute file holds it.
const QByteArray kMuteLine = "1065420480,1065420720,2026,12,13,8,0,2026,12,13,12,0\r\n";

// Where the main window's controls lie in its client area: the same window made here, offscreen, over a
// program folder of its own. The window has a fixed size and places its controls by fixed formulas.
struct MainWindowPlaces {
    QPoint background;
    QPoint muteButton;
    QPoint backupLabel;
    QPoint clockPanel;

    MainWindowPlaces() {
        FormFixture f;
        if (!f.load()) {
            return;
        }
        auto centre = [&f](QWidget* w) { return w->mapTo(f.form.get(), w->rect().center()); };
        const auto& c = f.form->ui;
        // An empty spot of the background, below the top strip and above the weekday labels.
        background = QPoint(4500 * f.form->width() / 8752, 1650 * f.form->height() / 8640);
        muteButton = centre(c.Command2[4]);
        backupLabel = centre(c.Label14[0]);
        clockPanel = centre(c.Text11);
    }
};

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QThread::msleep(50);
    }
    return done();
}

// How a person opens each dialog: by the hot areas and buttons of the main window, whose client area
// is given.
struct DialogOpening {
    const char* title;
    std::function<void(XDesktop&, const QRect&)> open;
};

class DialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!soundToolsAvailable() || !WindowManager::available(windowManager())) {
            GTEST_SKIP() << "Xvfb, pulseaudio or " << windowManager().toStdString() << " is not installed";
        }
        x_.setScreenSize(screenSize());
        ASSERT_TRUE(x_.start()) << x_.error().toStdString();
        wm_.emplace(windowManager());
        ASSERT_TRUE(wm_->start(x_.display())) << wm_->error().toStdString();
        ASSERT_TRUE(sound_.start()) << sound_.error().toStdString();
        QFile mute(folder_.file("jyshj.txt"));
        ASSERT_TRUE(mute.open(QIODevice::WriteOnly));
        mute.write(kMuteLine);
    }
    void TearDown() override { stopZv(); }
    virtual QSize screenSize() const { return {1280, 1024}; }
    virtual QString windowManager() const { return QStringLiteral("openbox"); }

    std::vector<DialogOpening> openings() const {
        const QPoint background = places_.background;
        const QPoint muteButton = places_.muteButton;
        const QPoint backupLabel = places_.backupLabel;
        const QPoint clockPanel = places_.clockPanel;
        return {
            {"密码设定", [=](XDesktop& d, const QRect& m) { d.doubleClick(m.topLeft() + background); }},
            {"静音时间段设置", [=](XDesktop& d, const QRect& m) { d.click(m.topLeft() + muteButton); }},
            {"备份作息表", [=](XDesktop& d, const QRect& m) { d.click(m.topLeft() + backupLabel); }},
            {"开机自启动设置", [=](XDesktop& d, const QRect& m) { d.click(m.topLeft() + clockPanel); }},
        };
    }

    unsigned long startZv(XDesktop& desk) {
        QProcessEnvironment env = folder_.desktopEnvironment(x_.display());
        sound_.addClientEnvironment(env);
        folder_.start(zv_, env);
        const unsigned long main = desk.waitForWindow(u8(kMainTitle), 15000);
        EXPECT_NE(main, 0u) << zv_.readAllStandardError().toStdString();
        // The first status tick has run once the window shows.
        QThread::msleep(800);
        return main;
    }
    // Starts the program and opens the dialog as a person would: the main window and the dialog, which
    // has the keyboard; 0 for a window that did not show.
    std::pair<unsigned long, unsigned long> startAndOpen(XDesktop& desk, const DialogOpening& dialog) {
        const unsigned long main = startZv(desk);
        if (main == 0) {
            return {0, 0};
        }
        desk.focus(main);
        dialog.open(desk, desk.geometry(main));
        return {main, waitAndFocus(desk, u8(dialog.title))};
    }
    std::pair<unsigned long, unsigned long> startAndOpen(XDesktop& desk, const char* title) {
        for (const DialogOpening& dialog : openings()) {
            if (std::strcmp(dialog.title, title) == 0) {
                return startAndOpen(desk, dialog);
            }
        }
        ADD_FAILURE() << "no way to open " << title;
        return {0, 0};
    }
    void stopZv() {
        if (zv_.state() != QProcess::NotRunning) {
            zv_.kill();
            zv_.waitForFinished(3000);
        }
    }
    // Waits for a window of the title and gives it the keyboard.
    static unsigned long waitAndFocus(XDesktop& desk, const QString& title) {
        const unsigned long w = desk.waitForWindow(title, 5000);
        if (w != 0) {
            // The window manager maps and focuses a new window a moment after the program shows it.
            QThread::msleep(300);
            desk.focus(w);
        }
        return w;
    }
    // The installer's close request, as setup sends it to the running program.
    bool sendSetupCloseRequest() {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder_.runtimeDir().toLocal8Bit());
        const bool sent = sendCloseRequest(closeRequestServerPath());
        qputenv("XDG_RUNTIME_DIR", saved);
        return sent;
    }

    PrivateXServer x_;
    std::optional<WindowManager> wm_;
    NullSinkSoundServer sound_;
    ProgramFolder folder_;
    QProcess zv_;
    const MainWindowPlaces places_;
};

TEST_F(DialogWindows, EachDialogStaysAboveTheDisabledMainWindowWhichRefusesToClose) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    const QPoint background = places_.background;
    for (const DialogOpening& dialog : openings()) {
        SCOPED_TRACE(dialog.title);
        const auto [main, shown] = startAndOpen(desk, dialog);
        ASSERT_NE(main, 0u);
        ASSERT_NE(shown, 0u);

        // Owned by the main window, as the window system sees it, and not to be minimised or maximised.
        EXPECT_EQ(desk.transientFor(shown), main);
        const QStringList actions = desk.allowedActions(shown);
        EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MOVE")) << actions.join(' ').toStdString();
        // The dialog asks for moving alone: no minimise, maximise or close. Many window managers follow
        // that; this one offers minimise all the same, which the end of the test covers.
        const QList<unsigned long> hints = desk.motifHints(shown);
        ASSERT_EQ(hints.size(), 5);
        EXPECT_EQ(hints[0] & 1u, 1u) << "the functions are not named";
        EXPECT_EQ(hints[1], 4u) << "functions other than moving are offered";
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT"));

        // A click on the disabled main window leaves the dialog on top.
        desk.click(desk.geometry(main).topLeft() + background);
        QThread::msleep(300);
        const QList<unsigned long> stack = desk.stackingOrder();
        ASSERT_TRUE(stack.contains(main) && stack.contains(shown));
        EXPECT_GT(stack.indexOf(shown), stack.indexOf(main));

        // Neither the close box nor the installer's request closes the program behind the dialog.
        desk.requestClose(main);
        EXPECT_TRUE(sendSetupCloseRequest());
        EXPECT_FALSE(zv_.waitForFinished(1000));
        EXPECT_TRUE(desk.isShown(main));
        EXPECT_TRUE(desk.isShown(shown));

        // A window manager that minimises the dialog all the same takes its main window along: no
        // disabled window is left alone on the screen.
        desk.iconify(shown);
        EXPECT_TRUE(desk.waitUntilGone(shown, 3000));
        EXPECT_TRUE(desk.waitUntilGone(main, 3000));
        stopZv();
        ASSERT_TRUE(desk.waitForNoWindow(u8(kMainTitle), 5000));
    }
}

TEST_F(DialogWindows, AfterACheckFailsInTheMuteDialogTheKeysReachTheBoxAtFault) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    const auto [main, dialog] = startAndOpen(desk, "静音时间段设置");
    ASSERT_NE(main, 0u);
    ASSERT_NE(dialog, 0u);
    // The save button, in the dialog's own scale of 6912 x 5000 units.
    const QRect d = desk.geometry(dialog);
    const QPoint save = d.topLeft() + QPoint(2425 * d.width() / 6912, 2055 * d.height() / 5000);

    // The end day has the keyboard when the dialog opens: 13 becomes 139, which no month has.
    desk.type("9");
    desk.click(save);
    const unsigned long box = waitAndFocus(desk, u8("操作提示"));
    ASSERT_NE(box, 0u);
    EXPECT_EQ(desk.transientFor(box), dialog) << "the box belongs to the dialog that raised it";
    desk.key("Return");
    ASSERT_TRUE(desk.waitUntilGone(box, 5000));
    QThread::msleep(300);

    // Typed without a click: the end day is put right.
    for (int i = 0; i < 3; ++i) {
        desk.key("BackSpace");
    }
    desk.type("14");
    desk.click(save);
    const unsigned long saved = waitAndFocus(desk, u8("操作提示"));
    ASSERT_NE(saved, 0u);
    desk.key("Return");
    ASSERT_TRUE(desk.waitUntilGone(saved, 5000));
    QFile mute(folder_.file("jyshj.txt"));
    ASSERT_TRUE(mute.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mute.readAll().endsWith(",2026,12,14,12,0\r\n"));
}

TEST_F(DialogWindows, AShortMessageStillShowsItsWholeTitle) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    const auto [main, dialog] = startAndOpen(desk, "开机自启动设置");
    ASSERT_NE(main, 0u);
    ASSERT_NE(dialog, 0u);
    // The first button sets the login entry; its success box is the shortest message of the program.
    const QRect d = desk.geometry(dialog);
    desk.click(d.topLeft() + QPoint(d.width() * 47 / 100, d.height() * 17 / 100));
    const unsigned long box = waitAndFocus(desk, u8("操作提示"));
    ASSERT_NE(box, 0u);
    // The bar holds the title and, beside it, up to three buttons as wide as the bar is high.
    const int bar = desk.titleBarHeight(box);
    EXPECT_GT(bar, 0);
    const int title = QFontMetrics(QApplication::font()).horizontalAdvance(u8("操作提示"));
    EXPECT_GE(desk.geometry(box).width(), title + 3 * bar);
    desk.key("Return");
    EXPECT_TRUE(desk.waitUntilGone(box, 5000));
}

// The window managers of the schools' desktops. They minimise and bring back a program's owned windows by
// rules of their own: openbox minimises the main window along with a dialog, metacity leaves it.
class DialogRecall : public DialogWindows, public ::testing::WithParamInterface<const char*> {
protected:
    QString windowManager() const override { return QString::fromLatin1(GetParam()); }

    // Another program's window in a corner of the screen, away from the main window. It has the keyboard
    // while a taskbar minimises the program's windows, so that the window manager leaves the keyboard
    // there: only the user's click or the main window's activation can then bring them back.
    unsigned long otherProgram(XDesktop& desk) const {
        const QSize screen = screenSize();
        return desk.createTitledWindow(u8("其他程序"),
                                       QRect(screen.width() - 230, screen.height() - 150, 200, 100));
    }

    // A spot where the screen shows the main window, with no dialog covering it, once the window manager
    // has put the window in its place; none while the main window is not on the screen.
    std::optional<QPoint> spotShowingMain(XDesktop& desk, unsigned long main) const {
        std::optional<QPoint> spot;
        waitUntil(
            [&] {
                const QRect m = desk.geometry(main);
                for (const QPoint p : {places_.background, QPoint(20, 20), QPoint(20, m.height() - 20),
                                       QPoint(m.width() - 20, m.height() - 20)}) {
                    if (desk.isShown(main) && desk.showsWindowAt(main, m.topLeft() + p)) {
                        spot = m.topLeft() + p;
                        return true;
                    }
                }
                return false;
            },
            1500);
        return spot;
    }

    // The window is on the screen, not minimised, in front of the windows under it, and has the keyboard.
    static ::testing::AssertionResult backWithTheKeyboard(XDesktop& desk, unsigned long window,
                                                          const QList<unsigned long>& under) {
        const auto back = [&] {
            const QList<unsigned long> stack = desk.stackingOrder();
            for (const unsigned long w : under) {
                if (stack.indexOf(window) < stack.indexOf(w)) {
                    return false;
                }
            }
            return desk.isShown(window) && !desk.isMinimised(window) && desk.hasInputFocus(window) &&
                   desk.showsWindowAt(window, desk.geometry(window).center());
        };
        if (waitUntil(back, 3000)) {
            return ::testing::AssertionSuccess();
        }
        const QList<unsigned long> stack = desk.stackingOrder();
        auto result = ::testing::AssertionFailure();
        result << "shown " << desk.isShown(window) << ", minimised " << desk.isMinimised(window)
               << ", keyboard " << desk.hasInputFocus(window) << ", stacked at " << stack.indexOf(window)
               << " over";
        for (const unsigned long w : under) {
            result << " " << stack.indexOf(w);
        }
        return result;
    }

    enum class Back { Activation, Click };
    // Brings the main window back as a person would: its taskbar entry, or a click where it shows. A
    // window manager that minimised the main window along leaves only the taskbar entry.
    void bringBackMain(XDesktop& desk, unsigned long main, Back back) const {
        const std::optional<QPoint> spot = spotShowingMain(desk, main);
        if (back == Back::Click && spot) {
            desk.click(*spot);
        } else {
            desk.activate(main);
        }
    }
};

TEST_P(DialogRecall, AMinimisedDialogComesBackWithTheKeyboard) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    const unsigned long other = otherProgram(desk);
    ASSERT_NE(other, 0u);
    for (const DialogOpening& dialog : openings()) {
        SCOPED_TRACE(dialog.title);
        const auto [main, shown] = startAndOpen(desk, dialog);
        ASSERT_NE(main, 0u);
        ASSERT_NE(shown, 0u);

        for (const Back back : {Back::Activation, Back::Click}) {
            SCOPED_TRACE(back == Back::Click ? "a click on the main window" : "the main window activated");
            desk.focus(other);
            desk.iconify(shown);
            ASSERT_TRUE(desk.waitUntilGone(shown, 3000));
            bringBackMain(desk, main, back);
            EXPECT_TRUE(backWithTheKeyboard(desk, shown, {main}));
        }

        // A click on the disabled main window while the dialog shows, which the window manager answers by
        // giving the main window the keyboard.
        const std::optional<QPoint> spot = spotShowingMain(desk, main);
        ASSERT_TRUE(spot);
        desk.click(*spot);
        QThread::msleep(300);
        EXPECT_TRUE(backWithTheKeyboard(desk, shown, {main}));

        stopZv();
        ASSERT_TRUE(desk.waitForNoWindow(u8(kMainTitle), 5000));
    }
}

TEST_P(DialogRecall, ABoxComesBackWithItsDialogWhateverTheWindowManagerMinimised) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    const unsigned long other = otherProgram(desk);
    ASSERT_NE(other, 0u);
    const auto [main, dialog] = startAndOpen(desk, "静音时间段设置");
    ASSERT_NE(main, 0u);
    ASSERT_NE(dialog, 0u);
    // The end day has the keyboard when the dialog opens: 13 becomes 139, and the save button's check says
    // so in a box that waits for its answer.
    const QRect d = desk.geometry(dialog);
    desk.type("9");
    desk.click(d.topLeft() + QPoint(2425 * d.width() / 6912, 2055 * d.height() / 5000));
    const unsigned long box = waitAndFocus(desk, u8("操作提示"));
    ASSERT_NE(box, 0u);

    // What the taskbar asks the window manager to minimise, and how.
    enum class Asked { ChangeState, WindowState };
    struct Minimising {
        const char* what;
        std::vector<unsigned long> windows;
        Asked asked;
    };
    const Minimising cases[] = {
        {"the box", {box}, Asked::ChangeState},
        {"the dialog", {dialog}, Asked::ChangeState},
        {"the box, then the dialog", {box, dialog}, Asked::ChangeState},
        {"the box, by its window state", {box}, Asked::WindowState},
        {"the dialog, by its window state", {dialog}, Asked::WindowState},
        {"the box and the dialog, by their window state", {box, dialog}, Asked::WindowState},
    };
    // metacity keeps the hidden state for itself, as the window manager standard asks, and leaves a window
    // that a taskbar asks for it where it is.
    const bool takesWindowState = windowManager() != QStringLiteral("metacity");
    for (const Back back : {Back::Activation, Back::Click}) {
        for (const Minimising& minimising : cases) {
            if (minimising.asked == Asked::WindowState && !takesWindowState) {
                continue;
            }
            SCOPED_TRACE(std::string(minimising.what) + (back == Back::Click
                                                             ? ", a click on the main window"
                                                             : ", the main window activated"));
            desk.focus(other);
            for (const unsigned long w : minimising.windows) {
                if (minimising.asked == Asked::ChangeState) {
                    desk.iconify(w);
                } else {
                    desk.hideThroughWindowState(w);
                }
                ASSERT_TRUE(desk.waitUntilGone(w, 3000));
            }
            // Nothing that the main window waits for is left on the screen.
            ASSERT_FALSE(desk.isShown(box));
            bringBackMain(desk, main, back);
            EXPECT_TRUE(backWithTheKeyboard(desk, box, {dialog, main}));
            EXPECT_TRUE(desk.isShown(dialog) && !desk.isMinimised(dialog));
        }
    }

    // The keys reach the box: its answer closes it and gives the dialog the keyboard again.
    desk.key("Return");
    ASSERT_TRUE(desk.waitUntilGone(box, 5000));
    EXPECT_TRUE(backWithTheKeyboard(desk, dialog, {main}));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogRecall, ::testing::Values("openbox", "metacity"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The screens of the schools' machines.
class DialogTitles : public DialogWindows, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }
};

TEST_P(DialogTitles, EveryDialogAndItsBoxShowTheirWholeTitleInTheFrameDrawn) {
    XDesktop desk(x_.display());
    ASSERT_TRUE(desk.connected());
    // The titles as the window manager draws them whole, before any window of the program is there.
    const std::vector<DialogOpening> dialogs = openings();
    std::vector<DrawnTitle> titles;
    for (const DialogOpening& dialog : dialogs) {
        titles.emplace_back(desk, u8(dialog.title));
        ASSERT_TRUE(titles.back().valid()) << titles.back().error().toStdString();
    }
    const DrawnTitle boxTitle(desk, u8("操作提示"));
    ASSERT_TRUE(boxTitle.valid()) << boxTitle.error().toStdString();

    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        SCOPED_TRACE(dialogs[i].title);
        const auto [main, shown] = startAndOpen(desk, dialogs[i]);
        ASSERT_NE(main, 0u);
        ASSERT_NE(shown, 0u);
        EXPECT_TRUE(titles[i].shownWholeIn(desk, shown, 3000)) << titles[i].lastLook().toStdString();

        if (QString::fromUtf8(dialogs[i].title) == u8("开机自启动设置")) {
            // The first button sets the login entry; its success box has the shortest message.
            const QRect d = desk.geometry(shown);
            desk.click(d.topLeft() + QPoint(d.width() * 47 / 100, d.height() * 17 / 100));
            const unsigned long box = waitAndFocus(desk, u8("操作提示"));
            ASSERT_NE(box, 0u);
            EXPECT_TRUE(boxTitle.shownWholeIn(desk, box, 3000)) << boxTitle.lastLook().toStdString();
            desk.key("Return");
            EXPECT_TRUE(desk.waitUntilGone(box, 5000));
        }
        stopZv();
        ASSERT_TRUE(desk.waitForNoWindow(u8(kMainTitle), 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DialogTitles, ::testing::Values(QSize(1024, 768), QSize(1280, 800)),
    [](const ::testing::TestParamInfo<QSize>& info) {
        return QStringLiteral("Screen%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
    });

} // namespace
