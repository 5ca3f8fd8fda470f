#pragma once

class QCoreApplication;

// Puts Qt's own Chinese texts (the folder browser, the text boxes' right-click menus, the standard
// buttons) into the application. False, with a warning on the console, when the translation is not
// installed: the programs still run, those few texts then stay English.
bool loadQtChineseTranslation(QCoreApplication& app);
