#pragma once

#include <QString>
#include <functional>
#include <memory>

class Form1;
class Messages;
class SingleInstance;

// The program's entry: refuses a second copy, else loads the main window and shows it. Returns the shown
// window, or nothing when the program is to end at once.
std::unique_ptr<Form1> Main(SingleInstance& instance, Messages& messages,
                            const std::function<std::unique_ptr<Form1>()>& makeForm);

// Removes the leftovers of writes that a kill cut short from the folders the program writes files into:
// the program folder, its table and music folders, the password file's folder and the user's autostart
// folder. Only the one running copy may: another's writes could still be going on.
void removeInterruptedWritesAtStart(const QString& programFolder, const QString& passwordFilePath);
