#include "platform/window_updates.h"

#include <QByteArray>
#include <QtGlobal>

void preferUpdatesWithoutSharedMemory() {
    // A choice made in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}
