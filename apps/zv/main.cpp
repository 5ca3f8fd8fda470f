#include "common/shared_settings.h"
#include "engine/form1.h"
#include "engine/startup.h"
#include "engine/startup_reports.h"
#include "mainwindow/main_window_handlers.h"
#include "platform/clock.h"
#include "platform/close_request.h"
#include "platform/gst_media_player.h"
#include "platform/media_components.h"
#include "platform/messages.h"
#include "platform/process_launcher.h"
#include "platform/program_options.h"
#include "platform/qt_translation.h"
#include "platform/runtime_folder.h"
#include "platform/single_instance.h"
#include "platform/window_updates.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    preferUpdatesWithoutSharedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zv"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadQtChineseTranslation(app);
    initMediaBackend();

    SharedSettings module;
    QtMessages messages;
    SystemClock clock;
    GstMediaPlayer player;
    // Loads the player's elements while the window is made, so the first bell does not wait for them.
    player.warmUp();
    QtProcessLauncher launcher;
    SingleInstance instance(mainProgramLockPath());

    auto form = Main(instance, messages, [&] {
        Form1Services services{messages,
                               clock,
                               player,
                               launcher,
                               QApplication::applicationDirPath(),
                               [] { QCoreApplication::exit(0); }};
        return std::make_unique<Form1>(module, std::move(services));
    });
    if (!form) {
        return 0;
    }
    MainWindowHandlers handlers(*form);
    messages.setParent(form.get());

    // The installer's close request goes through the window's own close, so a locked program stays open.
    // Without it the program still rings its bells, and says that it must be closed by hand.
    CloseRequestListener closeRequests(closeRequestServerPath());
    QObject::connect(&closeRequests, &CloseRequestListener::closeRequested, form.get(), &QWidget::close);
    if (!closeRequests.listen()) {
        qWarning("the installer's close request cannot reach this program at %s: %s",
                 qPrintable(closeRequests.serverPath()), qPrintable(closeRequests.error()));
        form->startupReports << closeRequestUnavailableReport(closeRequests.serverPath(),
                                                              closeRequests.error());
    }

    // From here on the bells ring.
    const ProgramOptions options = readProgramOptions(programOptionsPath());
    form->shutdownCommand = options.shutdownCommand;
    handlers.windowExtras.services.homePage = options.homePage;
    handlers.windowExtras.services.downloadPage = options.downloadPage;
    if (const QString report = unusableOptionsFileReport(programOptionsPath(), options.fileStatus);
        !report.isEmpty()) {
        form->startupReports << report;
    }
    if (const QString report = unusableMasterPasswordReport(programOptionsPath(), options.masterPasswordHash);
        !report.isEmpty()) {
        form->startupReports << report;
    }
    form->startTimers();

    // The window decides when the program ends; hiding it alone must not.
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
