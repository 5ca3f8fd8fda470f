// The least a Qt desktop program with zv's timers can cost: one window and a 100 ms and a 500 ms
// timer that do nothing. The benchmarks put zv beside it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(640, 480);
    window.show();
    QTimer fast;
    QTimer slow;
    fast.setTimerType(Qt::PreciseTimer);
    slow.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fast, &QTimer::timeout, [] {});
    QObject::connect(&slow, &QTimer::timeout, [] {});
    fast.start(100);
    slow.start(500);
    return app.exec();
}
