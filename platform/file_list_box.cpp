#include "platform/file_list_box.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileListBox::setPath(const QString& folder) {
    folder_ = folder;
    refresh();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileListBox::refresh() {
    clear();
    if (folder_.isEmpty()) {
        return;
    }
    QDir dir(folder_);
    const QStringList filters = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Without QDir::CaseSensitive the name filters ignore case.
    QStringList names = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator(a, b); });
    addItems(names);
}
