/*
 * Supplies this machine's real answers: the main program's configuration folder, whether another
 * process holds its lock, and a probe that always succeeds.
 */
#include "installer/setup_services.h"

#include "platform/runtime_folder.h"
#include "platform/single_instance.h"

#include <QStandardPaths>

namespace setup {

QString systemConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/belvora");
}

bool systemMainProgramRunning() {
    return SingleInstance::isHeldByAnother(mainProgramLockPath());
}

bool systemStartupProbe() {
    return true;
}

} // namespace setup
