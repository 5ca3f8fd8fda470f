/*
 * Starts the program in order: the single-instance check, then the form's load, then the removal
 * of interrupted writes, and only then the window is shown. A null return from any failed step
 * tells the caller to end.
 */
#include "engine/startup.h"

#include "common/interrupted_writes.h"
#include "engine/form1.h"
#include "platform/autostart_entry.h"
#include "platform/messages.h"
#include "platform/single_instance.h"

#include <QFileInfo>
#include <QStringList>

std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<std::unique_ptr<Form1>()>& makeForm) {
    // When another copy holds the instance, no form is created at all.
    if (!acquireOrExplain(instance, messages)) {
        return nullptr;
    }
    std::unique_ptr<Form1> form = makeForm();
    // A failed load drops the form without showing it, and the cleanup never runs.
    if (!form->Form_Load()) {
        return nullptr;
    }
    // The settings read by the load name the password file's folder.
    removeInterruptedWritesAtStart(form->programFolder(), form->module.passwordFilePath);
    form->show();
    return form;
}

void removeInterruptedWritesAtStart(const QString& programFolder, const QString& passwordFilePath) {
    // The password file's folder is the folder part of the path that the settings give.
    const QStringList folders = {programFolder, programFolder + QStringLiteral("/table"),
                                 programFolder + QStringLiteral("/music"), QFileInfo(passwordFilePath).path(),
                                 userAutostartFolder()};
    for (const QString& folder : folders) {
        for (const QString& path : removeInterruptedWrites(folder)) {
            // A leftover that cannot be removed is only logged, and start-up goes on.
            qWarning("could not remove the leftover of an interrupted write: %s", qPrintable(path));
        }
    }
}
