/*
 * Starts the installer as a Fusion-styled Qt application with the Chinese translation loaded, then
 * gives setup::Main a single-instance lock, the message service, a callback that sends a close
 * request to the program's close-request server, and a factory that builds Form1 from the setup
 * services. When Main returns no form, the process ends with 0 without entering the event loop;
 * otherwise the event loop runs until something exits it.
 */
#include "dialogs/folder_picker.h"
#include "installer/form1.h"
#include "installer/setup_main.h"
#include "installer/setup_services.h"
#include "installer/shell_links.h"
#include "platform/close_request.h"
#include "platform/media_components.h"
#include "platform/messages.h"
#include "platform/qt_translation.h"
#include "platform/runtime_folder.h"
#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("setup"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Loaded before any window is made, so every dialog is shown translated.
    loadQtChineseTranslation(app);

    QtMessages messages;
    QtFolderPicker picker;
    setup::DesktopEntryLinks links(setup::systemLinkFolders());
    SingleInstance instance(setupLockPath());

    auto form = setup::Main(
        instance, messages, [] { sendCloseRequest(closeRequestServerPath()); },
        [&] {
            setup::SetupServices services{messages,
                                          picker,
                                          links,
                                          QApplication::applicationDirPath(),
                                          QDir::homePath(),
                                          setup::systemConfigFolder(),
                                          setup::systemStartupProbe,
                                          setup::systemMainProgramRunning,
                                          missingMediaElements,
                                          setup::makeFolderWithMkdir,
                                          [] { QCoreApplication::exit(0); }};
            // The factory captures messages, picker and links by reference; they are locals
            // declared before form, so they outlive it.
            return std::make_unique<setup::Form1>(std::move(services));
        });
    // No form means there is no window to run, so the event loop is never entered.
    if (!form) {
        return 0;
    }
    messages.setParent(form.get());
    return app.exec();
}
