#include "mainwindow/dialog_recall.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QWidget* windowWaitedFor(const QWidget& mainWindow) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
        return modal;
    }
    if (mainWindow.isEnabled()) {
        return nullptr;
    }
    // The dialogs are windows of their own with the main window as their parent; one is open at a time.
    QWidget* open = nullptr;
    for (QWidget* child : mainWindow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible() &&
            (child->windowType() == Qt::Dialog || child->windowType() == Qt::Window)) {
            open = child;
        }
    }
    return open;
}

void bringBack(QWidget* window, const QWidget& mainWindow) {
    // A box over a dialog comes back with the dialog under it.
    QList<QWidget*> chain;
    for (QWidget* w = window->window(); w != nullptr && w != &mainWindow;
         w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr) {
        chain.prepend(w);
    }
    for (QWidget* w : chain) {
        if (w->isMinimized()) {
            w->showNormal();
        }
        w->raise();
    }
    window->activateWindow();
}

DialogRecall::DialogRecall(QWidget& mainWindow)
    : main_(mainWindow), touches_(mainWindow, [this] { recall(); }) {
    main_.installEventFilter(this);
    watchNativeWindow();
}

void DialogRecall::watchNativeWindow() {
    QWindow* window = main_.windowHandle();
    if (window == watched_) {
        return;
    }
    if (watched_ != nullptr) {
        watched_->removeEventFilter(this);
    }
    watched_ = window;
    if (watched_ != nullptr) {
        watched_->installEventFilter(this);
    }
}

bool DialogRecall::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        if (watched == &main_) {
            watchNativeWindow();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        if (watched == watched_) {
            recall();
        }
        break;
    case QEvent::WindowActivate:
        if (watched == &main_) {
            recall();
        }
        break;
    case QEvent::WindowStateChange:
        if (watched == &main_ && !main_.isMinimized()) {
            recall();
        }
        break;
    default:
        break;
    }
    return false;
}

void DialogRecall::recall() {
    // A click comes with the activation it causes: one bringing back for both.
    if (recalling_) {
        return;
    }
    recalling_ = true;
    // After the event's turn: the window system finishes the main window's own activation first.
    QTimer::singleShot(0, this, [this] {
        recalling_ = false;
        if (QWidget* window = windowWaitedFor(main_)) {
            bringBack(window, main_);
        }
    });
}
