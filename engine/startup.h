#pragma once

#include <functional>
#include <memory>

class Form1;
class Messages;
class SingleInstance;

// The program's entry: refuses a second copy, else loads the main window and shows it. Returns the shown
// window, or nothing when the program is to end at once.
std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<std::unique_ptr<Form1>()>& makeForm);
