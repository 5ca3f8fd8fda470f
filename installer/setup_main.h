#pragma once

#include <functional>
#include <memory>

class Messages;
class SingleInstance;

namespace setup {

class Form1;

// The installer's entry: refuses a second copy, asks a running main program to close, then loads the
// window and shows it. Returns the shown window, or nothing when the installer is to end at once.
std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<void()>& sendCloseRequest,
                            const std::function<std::unique_ptr<Form1>()>& makeForm);

} // namespace setup
