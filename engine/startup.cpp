#include "engine/startup.h"

#include "common/interrupted_writes.h"
#include "engine/form1.h"
#include "platform/autostart_entry.h"
#include "platform/messages.h"
#include "platform/single_instance.h"

std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<std::unique_ptr<Form1>()>& makeForm) {
    if (!acquireOrExplain(instance, messages)) {
        return nullptr;
    }
    // Only the one running copy may clear temporary files: another's could still be writing them.
    removeInterruptedWrites(userAutostartFolder());
    std::unique_ptr<Form1> form = makeForm();
    if (!form->Form_Load()) {
        return nullptr;
    }
    form->show();
    return form;
}
