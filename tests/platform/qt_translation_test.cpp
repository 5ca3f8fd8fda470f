// Qt's own texts (right-click menus, the folder browser) are Chinese once the translation is loaded. A test
// program of its own: the translation stays installed for the rest of the process.
#include "common/utf8_text.h"
#include "dialogs/folder_picker.h"
#include "platform/qt_translation.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A caption without its accelerator "(&X)" and shortcut, so that what is left must be Chinese.
QString bareCaption(QString caption) {
    caption = caption.section(QLatin1Char('\t'), 0, 0);
    caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return caption;
}

bool hasLatinLetter(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

TEST(QtChineseTranslation, BoxMenusAndFolderPickerShowChinese) {
    ASSERT_TRUE(loadQtChineseTranslation(*QCoreApplication::instance()));

    QLineEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList captions;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            captions << action->text();
        }
    }
    EXPECT_TRUE(captions.contains(u8("粘贴(&P)\tCtrl+V"))) << captions.join(u8(" | ")).toStdString();
    EXPECT_TRUE(captions.contains(u8("全选\tCtrl+A"))) << captions.join(u8(" | ")).toStdString();
    for (const QString& c : captions) {
        EXPECT_FALSE(hasLatinLetter(bareCaption(c))) << c.toStdString();
    }

    // The real folder browser, read while it is open and then cancelled.
    QStringList shown;
    QTimer::singleShot(200, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                shown << b->text();
            }
        }
        for (const QLabel* l : dialog->findChildren<QLabel*>()) {
            if (l->isVisible() && !l->text().isEmpty()) {
                shown << l->text();
            }
        }
        dialog->reject();
    });
    QtFolderPicker picker;
    EXPECT_EQ(picker.BrowseForFolder(nullptr, u8("请选择目录")), QString());
    ASSERT_FALSE(shown.isEmpty()) << "the folder browser did not open";
    EXPECT_TRUE(shown.contains(u8("选择(&C)"))) << shown.join(u8(" | ")).toStdString();
    EXPECT_TRUE(shown.contains(u8("取消"))) << shown.join(u8(" | ")).toStdString();
    for (const QString& s : shown) {
        EXPECT_FALSE(hasLatinLetter(bareCaption(s))) << s.toStdString();
    }
}

} // namespace
