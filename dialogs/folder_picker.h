#pragma once

#include <QString>

class QWidget;

// The folder browser of the backup dialog and the installer. Only real folders can be chosen; a folder
// comes back without a trailing separator, the root as "/".
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // Modal to owner. The chosen folder's full path, or "" when the user cancelled.
    virtual QString BrowseForFolder(QWidget* owner, const QString& title) = 0;
};

class QtFolderPicker : public FolderPicker {
public:
    QString BrowseForFolder(QWidget* owner, const QString& title) override;
};
