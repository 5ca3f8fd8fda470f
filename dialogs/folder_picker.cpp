#include "dialogs/folder_picker.h"

#include <QDir>
#include <QFileDialog>

QString QtFolderPicker::BrowseForFolder(QWidget* owner, const QString& title) {
    // The browser starts at the home folder, the nearest thing to the desktop that always exists.
    const QString chosen =
        QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) {
        return {};
    }
    return QDir::cleanPath(chosen);
}
