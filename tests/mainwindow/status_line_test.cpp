// The status line never runs under "后台运行" on its right.
#include "common/utf8_text.h"
#include "platform/elided_label.h"
#include "tests/fixtures/form_fixture.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(StatusLine, ALongLineEndsInAnEllipsisBeforeTheBackgroundLabelAndShowsWholeInItsTooltip) {
    FormFixture f;
    ASSERT_TRUE(f.load());
    Form1& w = *f.form;
    auto* line = static_cast<ElidedLabel*>(w.ui.Label5);
    const QRect background = w.ui.Label16->geometry();

    const QString longText = u8("系统处于静音状态，您现在已选择修改星期一的设置！保存数据后生效！当前要播放的"
                                "声音文件不存在，无法播放，请重新设置！");
    w.setStatusLine(longText, 15);
    EXPECT_LT(line->geometry().right(), background.left());
    EXPECT_EQ(line->text(), longText);
    EXPECT_TRUE(line->shownText().endsWith(u8("…"))) << line->shownText().toStdString();
    EXPECT_TRUE(longText.startsWith(line->shownText().chopped(1)));
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->shownText()), line->contentsRect().width());
    EXPECT_EQ(line->toolTip(), longText);

    // A line that fits is shown whole, sized to itself, without a tooltip.
    const QString shortText = u8("系统正在按星期一的设置运行，数据已加锁！");
    w.setStatusLine(shortText, 9);
    EXPECT_EQ(line->shownText(), shortText);
    EXPECT_LT(line->geometry().right(), background.left());
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(shortText));
    EXPECT_TRUE(line->toolTip().isEmpty());

    // The status monitor writes the line through the same way.
    w.ui.Label3[1]->setText(u8("星期一（今天）的一段很长很长很长很长很长很长很长很长的说明"));
    w.schedule.muted = false;
    w.module.muteWeekday[2] = 1;
    w.Timer2_Timer();
    EXPECT_LT(line->geometry().right(), background.left());
    EXPECT_TRUE(line->shownText().endsWith(u8("…")));
    EXPECT_EQ(line->toolTip(), line->text());
}

} // namespace
