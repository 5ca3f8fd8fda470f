// The least a Qt desktop program with zv's timers can cost: one window and a 100 ms and a 500 ms
// timer that do nothing. The benchmarks put zv beside it.
//
// With --clock the window also shows what zv's window changes while it waits for a bell: a clock
// that turns every second and a letter whose colour changes at every slow tick. It tells what the
// repainting of those alone costs on the machine at hand.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool withClock = app.arguments().contains(QStringLiteral("--clock"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(640, 480);
    QLabel clock(&window);
    QLabel letter(QStringLiteral("M"), &window);
    clock.setGeometry(20, 20, 200, 30);
    letter.setGeometry(20, 60, 30, 30);
    clock.setVisible(withClock);
    letter.setVisible(withClock);
    window.show();
    QTimer fast;
    QTimer slow;
    fast.setTimerType(Qt::PreciseTimer);
    slow.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fast, &QTimer::timeout, [] {});
    QObject::connect(&slow, &QTimer::timeout, [&, bright = false]() mutable {
        if (!withClock) {
            return;
        }
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        if (clock.text() != now) {
            clock.setText(now);
        }
        bright = !bright;
        QPalette p = letter.palette();
        p.setColor(QPalette::WindowText, bright ? Qt::red : Qt::black);
        letter.setPalette(p);
    });
    fast.start(100);
    slow.start(500);
    return app.exec();
}
