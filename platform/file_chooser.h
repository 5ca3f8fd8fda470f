#pragma once

#include <QString>

class QWidget;

// The open-file dialog of the music file list: one file, from a starting folder, through one filter given
// as "description|*.a;*.b". Extensions match in any letter case.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Modal to owner. The chosen file's full path, or "" when the user cancelled.
    virtual QString chooseFile(QWidget* owner, const QString& startFolder, const QString& filter) = 0;
};

class QtFileChooser : public FileChooser {
public:
    QString chooseFile(QWidget* owner, const QString& startFolder, const QString& filter) override;
};

// "description|*.a;*.b" as the dialog's filter, "description (*.a *.b)".
QString dialogNameFilter(const QString& filter);
