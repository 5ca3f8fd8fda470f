/*
 * Runs the uninstaller with the Chinese translation and the Fusion style, and returns its result
 * as the exit code.
 */
#include "installer/setup_services.h"
#include "installer/shell_links.h"
#include "installer/uninstall.h"
#include "platform/messages.h"
#include "platform/qt_translation.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("uninstzv"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadQtChineseTranslation(app);
    QtMessages messages;
    // Whether the main program is running is checked once, before the uninstaller starts.
    return setup::RunUninstaller(messages, QApplication::applicationDirPath(), setup::systemLinkFolders(),
                                 setup::systemMainProgramRunning());
}
