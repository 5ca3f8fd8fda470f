// The real message boxes: a question is answered only by its buttons.
#include "common/utf8_text.h"
#include "platform/messages.h"

#include <QApplication>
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
    QTimer::singleShot(20, [action] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            action(*box);
        } else {
            onceOpen(action);
        }
    });
}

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
            QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            box.windowHandle()->close();
        }
        QCoreApplication::processEvents();
        stillOpen = box.isVisible();
        if (box.isVisible()) {
            QPushButton* no = buttonCaptioned(box, u8("否"));
            ASSERT_NE(no, nullptr);
            no->click();
        }
    });
    QtMessages messages;
    const MessageAnswer answer = messages.show(
        {u8("数据有修改,要保存吗?"), u8("操作提示"), MessageIcon::Question, c.buttons, MessageAnswer::Yes});
    ASSERT_TRUE(stillOpen.has_value()) << "the box never opened";
    EXPECT_EQ(*stillOpen, c.staysOpen);
    EXPECT_EQ(answer, c.staysOpen ? MessageAnswer::No : c.answer);
}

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
        defaultCaption = box.defaultButton() != nullptr ? box.defaultButton()->text() : QString();
        buttonCaptioned(box, u8("是"))->click();
    });
    QtMessages messages;
    EXPECT_EQ(messages.show({u8("真的要清空上表中所有内容吗？"), u8("操作提示"), MessageIcon::Question,
                             MessageButtons::YesNoCancel, MessageAnswer::No}),
              MessageAnswer::Yes);
    EXPECT_EQ(title, u8("操作提示"));
    captions.sort();
    QStringList expected{u8("是"), u8("否"), u8("取消")};
    expected.sort();
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(defaultCaption, u8("否"));
}

} // namespace
