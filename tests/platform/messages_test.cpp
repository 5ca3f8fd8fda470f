// The real message boxes: a question is answered only by its buttons.
#include "common/utf8_text.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Runs action on the message box once it is open.
void onceOpen(const std::function<void(QMessageBox&)>& action) {
    // This polls every 20 ms instead of firing once, because the box opens only after the caller
    // enters show(). The timer then fires inside the box's modal loop, and each miss arms a new
    // single shot.
    QTimer::singleShot(20, [action] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            action(*box);
        } else {
            onceOpen(action);
        }
    });
}

// Finds a button by its caption, so the tests do not depend on the role each caption carries.
// Returns null when no caption matches.
QPushButton* buttonCaptioned(QMessageBox& box, const QString& caption) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == caption) {
            return qobject_cast<QPushButton*>(b);
        }
    }
    return nullptr;
}

enum class Way { Escape, CloseBox };

struct Case {
    MessageButtons buttons;
    Way way;
    bool staysOpen;
    MessageAnswer answer; // when it closes; an open question is then answered with 否
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // This table is indexed by the integer value of MessageButtons, so its order has to follow the
    // enum's declaration.
    static const char* const kinds[] = {"Ok", "OkCancel", "YesNo", "YesNoCancel"};
    return std::string(kinds[static_cast<int>(info.param.buttons)]) +
           (info.param.way == Way::Escape ? "_Escape" : "_CloseBox");
}

class DismissingABox : public ::testing::TestWithParam<Case> {};

TEST_P(DismissingABox, EscapeAndTheCloseBoxNeverAnswerAQuestion) {
    const Case c = GetParam();
    std::optional<bool> stillOpen;
    onceOpen([&](QMessageBox& box) {
        if (c.way == Way::Escape) {
            // Escape goes to the focused button when there is one, as a real key press would, and
            // otherwise to the box itself.
            QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            // Closing the window handle acts like the title bar's close box, not like a button.
            box.windowHandle()->close();
        }
        // Lets the key or close request take effect before visibility is read.
        QCoreApplication::processEvents();
        stillOpen = box.isVisible();
        // A box left open would keep show() from returning, so it is answered with 否. The expected
        // answer then becomes No.
        if (box.isVisible()) {
            QPushButton* no = buttonCaptioned(box, u8("否"));
            ASSERT_NE(no, nullptr);
            no->click();
        }
    });
    QtMessages messages;
    const MessageAnswer answer = messages.show(
        {u8("数据有修改,要保存吗?"), u8("操作提示"), MessageIcon::Question, c.buttons, MessageAnswer::Yes});
    // Fails when the timer never found a modal box, that is, when show() returned without opening
    // one.
    ASSERT_TRUE(stillOpen.has_value()) << "the box never opened";
    EXPECT_EQ(*stillOpen, c.staysOpen);
    // For YesNo the box stays open and the 否 click gives No. For YesNoCancel, either way out gives
    // Cancel.
    EXPECT_EQ(answer, c.staysOpen ? MessageAnswer::No : c.answer);
}

// Only YesNo has no way out without a button, so it alone stays open. Each box with Cancel answers
// Cancel, and a single Ok answers Ok.
INSTANTIATE_TEST_SUITE_P(
    EachKind, DismissingABox,
    ::testing::Values(Case{MessageButtons::YesNo, Way::Escape, true, MessageAnswer::No},
                      Case{MessageButtons::YesNo, Way::CloseBox, true, MessageAnswer::No},
                      Case{MessageButtons::YesNoCancel, Way::Escape, false, MessageAnswer::Cancel},
                      Case{MessageButtons::YesNoCancel, Way::CloseBox, false, MessageAnswer::Cancel},
                      Case{MessageButtons::OkCancel, Way::Escape, false, MessageAnswer::Cancel},
                      Case{MessageButtons::OkCancel, Way::CloseBox, false, MessageAnswer::Cancel},
                      Case{MessageButtons::Ok, Way::Escape, false, MessageAnswer::Ok},
                      Case{MessageButtons::Ok, Way::CloseBox, false, MessageAnswer::Ok}),
    caseName);

TEST(QuestionBox, ShowsItsTextsAndChineseButtons) {
    QString title;
    QStringList captions;
    QString defaultCaption;
    onceOpen([&](QMessageBox& box) {
        title = box.windowTitle();
        for (QAbstractButton* b : box.buttons()) {
            captions << b->text();
        }
        // Read while the box is open, because show() returns only after an answer has closed it.
        defaultCaption = box.defaultButton() != nullptr ? box.defaultButton()->text() : QString();
        buttonCaptioned(box, u8("是"))->click();
    });
    QtMessages messages;
    EXPECT_EQ(messages.show({u8("真的要清空上表中所有内容吗？"), u8("操作提示"), MessageIcon::Question,
                             MessageButtons::YesNoCancel, MessageAnswer::No}),
              MessageAnswer::Yes);
    EXPECT_EQ(title, u8("操作提示"));
    // Both lists are sorted, so the check ignores the order in which the platform lays out the
    // buttons.
    captions.sort();
    QStringList expected{u8("是"), u8("否"), u8("取消")};
    expected.sort();
    EXPECT_EQ(captions, expected);
    // The default passed to show() is No, so 否 has to be the default button.
    EXPECT_EQ(defaultCaption, u8("否"));
}

void pressOk(QMessageBox& box) {
    buttonCaptioned(box, u8("确定"))->click();
}

TEST(QuestionBox, IsWideEnoughForItsWholeTitle) {
    struct Case {
        const char* text;
        const char* title;
        MessageIcon icon;
    };
    // The shortest messages of the program, and a title longer than its text.
    const Case cases[] = {
        {"设置成功！", "操作提示", MessageIcon::None},
        {"关闭成功！", "操作提示", MessageIcon::None},
        {"作息表备份完成！", "操作提示", MessageIcon::None},
        {"无法读取。", "无法读取设置文件，软件不能运行", MessageIcon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int width = 0;
        int needed = 0;
        onceOpen([&](QMessageBox& box) {
            width = box.width();
            // A title bar shows the title beside an icon and up to three buttons, each about a line of text
            // wide.
            const QFontMetrics metrics(box.font());
            // With a title 80 pixels wide and a line height of 16, the box must be at least 80 +
            // 64 = 144 pixels wide.
            needed = metrics.horizontalAdvance(box.windowTitle()) + 4 * metrics.height();
            pressOk(box);
        });
        QtMessages messages;
        messages.show({u8(c.text), u8(c.title), c.icon, MessageButtons::Ok, MessageAnswer::Ok});
        EXPECT_GE(width, needed);
    }
}

TEST(QuestionBox, BelongsToTheWindowThatRaisedIt) {
    QWidget main;
    main.show();
    QWidget dialog(&main, Qt::Dialog);
    dialog.show();
    QtMessages messages(&main);
    // Raised first from the dialog through showFor, then from the main window through show, which
    // uses the parent given to the constructor.
    for (QWidget* raiser : {&dialog, &main}) {
        QWidget* owner = nullptr;
        QWindow* transientParent = nullptr;
        onceOpen([&](QMessageBox& box) {
            owner = box.parentWidget();
            transientParent = box.windowHandle() != nullptr ? box.windowHandle()->transientParent() : nullptr;
            pressOk(box);
        });
        const MessageBox box{u8("起始月输入有误！"), u8("操作提示"), MessageIcon::Critical,
                             MessageButtons::Ok, MessageAnswer::Ok};
        if (raiser == &dialog) {
            messages.showFor(&dialog, box);
        } else {
            messages.show(box);
        }
        EXPECT_EQ(owner, raiser);
        // The window system's parent has to match as well, so the box is tied to the window that
        // raised it and not only to its widget.
        EXPECT_EQ(transientParent, raiser->windowHandle());
    }
}

} // namespace
