/*
 * Starts programs detached through QProcess, with arguments passed as a list.
 */
#include "platform/process_launcher.h"

#include <QProcess>

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
