#include "platform/file_list_box.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <sys/stat.h>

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
    // Without QDir::CaseSensitive the name filters ignore case. Plain files and links to them only: a
    // named pipe, a device or a dangling link under a sound's name would only fail or hang when played,
    // and names beginning with "." are the system's and editors' own.
    QStringList names = dir.entryList(filters, QDir::Files, QDir::NoSort);
    // The directory listing lets every link through; what it leads to must be a plain file too.
    names.removeIf([&](const QString& name) {
        struct stat info {};
        return ::stat(QFile::encodeName(dir.filePath(name)).constData(), &info) != 0 ||
               !S_ISREG(info.st_mode);
    });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator(a, b); });
    addItems(names);
}

QString FileListBox::fullPath(const QString& name) const {
    return QDir(folder_).filePath(name);
}

QString FileListBox::currentFileName() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

bool FileListBox::hasSelection() const {
    return !selectedItems().isEmpty();
}

QStringList FileListBox::selectedNames() const {
    // selectedItems() comes in the order of selecting; the list's order is wanted.
    QStringList names;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            names << item(i)->text();
        }
    }
    return names;
}

QStringList FileListBox::selectedPaths() const {
    QStringList paths;
    for (const QString& name : selectedNames()) {
        paths << fullPath(name);
    }
    return paths;
}

bool FileListBox::selectPath(const QString& path) {
    for (int i = 0; i < count(); ++i) {
        if (fullPath(item(i)->text()) == path) {
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(i));
            emit Click();
            return true;
        }
    }
    return false;
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
    // Mouse events arrive in the viewport's coordinates; MouseDown reports the list's own.
    const QPoint pos = event->position().toPoint();
    const QPoint inList = viewport()->mapTo(this, pos);
    if (event->button() == Qt::RightButton) {
        // The right button opens the list's menu over what is selected; it selects nothing itself.
        event->accept();
        emit MouseDown(event->button(), inList);
        return;
    }
    QListWidget::mousePressEvent(event);
    emit MouseDown(event->button(), inList);
    if (event->button() == Qt::LeftButton && itemAt(pos)) {
        emit Click();
    }
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) {
        emit DblClick();
    }
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) {
        emit Click();
    }
}
