#include "installer/setup_main.h"

#include "installer/form1.h"
#include "platform/messages.h"
#include "platform/single_instance.h"

namespace setup {

std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<void()>& sendCloseRequest,
                            const std::function<std::unique_ptr<Form1>()>& makeForm) {
    if (!acquireOrExplain(instance, messages)) {
        return nullptr;
    }
    // Only a request: the installer neither waits for the program to go nor looks at the answer. Whether
    // it went is checked again when the installation starts.
    if (sendCloseRequest) {
        sendCloseRequest();
    }
    std::unique_ptr<Form1> form = makeForm();
    if (!form->Form_Load()) {
        return nullptr;
    }
    form->show();
    form->startTimers();
    return form;
}

} // namespace setup
