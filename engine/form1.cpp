/*
 * Builds the main window's controls in code: a backdrop picture carrying the labels, a ten-row by
 * five-column grid of edit boxes, a file list, buttons, three drawn bars, a hidden menu panel, a
 * clock, a marquee and the tick timer. Also holds small helpers for the status line, auto-sized
 * labels, the settings file, the focus order and closing, where Form_Unload may cancel a close.
 */
#include "engine/form1.h"

#include "common/utf8_text.h"
#include "common/weekday.h"
#include "engine/layout_numbers.h"
#include "engine/palette.h"
#include "engine/scheduler_rules.h"
#include "platform/backdrop_label.h"
#include "platform/clock.h"
#include "platform/file_list_box.h"
#include "platform/fonts.h"
#include "platform/persistent_picture.h"
#include "platform/picture_box.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <vector>

namespace {

// The label is owned by its parent and deleted with it.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, double points) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(songFont(points));
    return label;
}

// TabFocus lets a button take the focus by Tab only, so a click does not move the focus from the
// grid.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(songFont(9));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    // A flat button shows its back colour, like the window's graphical buttons.
    button->setAutoFillBackground(true);
    return button;
}

// The pointer's hot spot is the picture's point (1, 1).
QCursor pointerFromPicture(const char* resource) {
    return QCursor(QPixmap(QString::fromUtf8(resource)), 1, 1);
}

} // namespace

// The form keeps a reference to moduleState, which must outlive it. The flag list has no maximize
// button, and the fixed-size hint keeps the size.
Form1::Form1(SharedSettings& moduleState, Form1Services services, QWidget* parent)
    : QWidget(parent), module(moduleState), services_(std::move(services)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Belvora"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/belvora.png")));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCursor(pointerFromPicture(":/pictures/cursor_form.png"));
    createControls();
}

// Every control has this window or the picture as its parent, so Qt deletes them with the form.
Form1::~Form1() = default;

// Picture4 is made first and lowered last, so it stays behind every sibling control; labels sit on
// it, while the grid, buttons and bars are the window's own children.
void Form1::createControls() {
    auto& c = ui;
    c.Picture4 = new PictureBox(this);
    c.Picture4->setObjectName(QStringLiteral("Picture4"));
    c.Picture4->setCursor(pointerFromPicture(":/pictures/cursor_form.png"));
    QWidget* pic = c.Picture4;

    static const char* const headers[] = {"项目名称", "播放时间", "音乐文件", "持续(秒)", "音量(0-100)"};
    for (int i = 0; i < 5; ++i) {
        c.Label2[i] = makeLabel(pic, QStringLiteral("Label2_%1").arg(i), u8(headers[i]), 12);
        c.Label2[i]->setFrameShape(QFrame::Box);
        c.Label2[i]->setAlignment(Qt::AlignCenter);
    }
    c.Label6 = makeLabel(pic, QStringLiteral("Label6"), u8("星期"), 12);
    c.Label6->setFrameShape(QFrame::Box);
    c.Label6->setAlignment(Qt::AlignCenter);
    // Index 0 is Sunday, up to index 6 for Saturday.
    static const char* const days[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        c.Label3[i] = makeLabel(pic, QStringLiteral("Label3_%1").arg(i), u8(days[i]), 10.5);
        c.Label3[i]->setToolTip(u8("点击可以修改该天的设定"));
    }
    c.Label15[0] = makeLabel(pic, QStringLiteral("Label15_0"), u8("复制当前作息表数据"), 9);
    c.Label15[0]->setToolTip(u8("复制当前作息表数据到系统粘贴板上"));
    c.Label15[1] = makeLabel(pic, QStringLiteral("Label15_1"), u8("粘贴数据到当前作息表"), 9);
    c.Label15[1]->setToolTip(u8("将粘贴板上的数据粘贴到当前作息表中"));
    for (auto* l : c.Label15) {
        l->setAlignment(Qt::AlignCenter);
    }

    // The grid lies on the window, above the picture.
    for (int k = 1; k <= 10; ++k) {
        for (int col = 0; col < 5; ++col) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("Text%1_%2").arg(k).arg(col));
            box->setAlignment(Qt::AlignCenter);
            box->setFont(songFont(10.5));
            box->setReadOnly(col == kColFile);
            c.Text[k][col] = box;
        }
    }
    c.VScroll1 = new QScrollBar(Qt::Vertical, this);
    c.VScroll1->setObjectName(QStringLiteral("VScroll1"));
    c.VScroll1->setMinimum(1);

    c.File1 = new FileListBox(this);
    c.File1->setObjectName(QStringLiteral("File1"));
    c.File1->setFont(songFont(9));
    c.Label1 = makeLabel(pic, QStringLiteral("Label1"), u8("音乐文件"), 10.5);
    c.Command1 = makeButton(this, QStringLiteral("Command1"), u8("浏 览"), u8("浏览电脑中的音乐文件"));
    c.Command1->setCursor(pointerFromPicture(":/pictures/cursor_link.png"));
    c.Command5 = makeButton(this, QStringLiteral("Command5"), u8("帮 助"), u8("点击获得软件使用帮助"));
    c.Command5->setCursor(pointerFromPicture(":/pictures/cursor_skin.png"));
    static const char* const transport[] = {"播放", "暂停", "停止", "插入"};
    static const char* const transportTips[] = {"播放上框中选定的音乐", "暂停正在播放的音乐",
                                                "停止正在播放的音乐",
                                                "将上框中选中的音乐文件插入到左表光标所在行"};
    for (int i = 0; i < 4; ++i) {
        c.Command4[i] =
            makeButton(this, QStringLiteral("Command4_%1").arg(i), u8(transport[i]), u8(transportTips[i]));
    }
    // Order: volume, balance, progress, the same order as Picture3, Picture2 and Picture1 below.
    static const char* const barLabels[] = {"音量", "平衡", "进度"};
    for (int i = 0; i < 3; ++i) {
        c.Label17[i] = makeLabel(pic, QStringLiteral("Label17_%1").arg(i), u8(barLabels[i]), 9);
    }
    // Picture3 is the volume bar, Picture2 the balance bar and Picture1 the progress bar; DrawKnob
    // relies on Picture2 being the balance bar.
    c.Picture3 = new PersistentPicture(this);
    c.Picture3->setObjectName(QStringLiteral("Picture3"));
    c.Picture3->setToolTip(u8("音量调节"));
    c.Picture3->setBackColor(QColor(128, 255, 255));
    c.Picture2 = new PersistentPicture(this);
    c.Picture2->setObjectName(QStringLiteral("Picture2"));
    c.Picture2->setToolTip(u8("左右声道音量平衡调节"));
    c.Picture2->setBackColor(QColor(128, 255, 255));
    c.Picture1 = new PersistentPicture(this);
    c.Picture1->setObjectName(QStringLiteral("Picture1"));
    c.Picture1->setToolTip(u8("音乐播放进度"));
    c.Picture1->setBackColor(QColor(0, 0, 0));

    // The five-entry menu panel starts hidden.
    c.Picture5 = new QWidget(this);
    c.Picture5->setObjectName(QStringLiteral("Picture5"));
    c.Picture5->setAutoFillBackground(true);
    c.Picture5->hide();
    static const char* const menu[] = {"播 放", "插 入", "删 除", "复制到…", "刷 新"};
    for (int i = 0; i < 5; ++i) {
        c.Label9[i] = makeLabel(c.Picture5, QStringLiteral("Label9_%1").arg(i), u8(menu[i]), 9);
    }

    // The status line starts empty; setAutoSizedText sizes it through fitStatusLine rather than
    // adjustSize.
    c.Label5 = makeLabel(pic, QStringLiteral("Label5"), QString(), kStatusLinePoints);
    static const char* const commands[] = {"插入项目", "添加项目", "删除项目", "清空表格",
                                           "静音设置", "保存数据", "退   出"};
    static const char* const commandTips[] = {"在上表中光标所在行下方插入播放项目",
                                              "在上表末添加播放项目",
                                              "删除上表中光标所在行的播放项目",
                                              "清空上表中的所有内容以便录入或复制其它天的作习表",
                                              "设置不播放音乐和铃声的时间段",
                                              "保存修改过的数据并把非空作习表复制到全空作习表",
                                              "退出系统"};
    for (int i = 0; i < 7; ++i) {
        c.Command2[i] =
            makeButton(this, QStringLiteral("Command2_%1").arg(i), u8(commands[i]), u8(commandTips[i]));
    }
    c.Command2[5]->setCursor(pointerFromPicture(":/pictures/cursor_lock.png"));
    c.Command2[6]->setCursor(pointerFromPicture(":/pictures/cursor_form.png"));
    c.Label11 = makeLabel(pic, QStringLiteral("Label11"), u8("作息时间选用第"), 10.5);
    // Eight sets, one label for each.
    for (int i = 0; i < 8; ++i) {
        static const char* const sets[] = {"壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌"};
        c.Label12[i] = makeLabel(pic, QStringLiteral("Label12_%1").arg(i), u8(sets[i]), 10.5);
    }
    c.Label8 = makeLabel(pic, QStringLiteral("Label8"), u8("套"), 10.5);
    c.Label14[0] = makeLabel(pic, QStringLiteral("Label14_0"), u8("备份"), 10.5);
    c.Label14[0]->setToolTip(u8("将当前的设置备份到某文件夹"));
    c.Label14[1] = makeLabel(pic, QStringLiteral("Label14_1"), u8("恢复"), 10.5);
    c.Label14[1]->setToolTip(u8("从备份文件夹恢复数据到当前设置"));
    c.Label13 = makeLabel(pic, QStringLiteral("Label13"), u8("√循环播放"), 10.5);
    c.Label13->setToolTip(u8("设置点选音乐是否循环播放"));
    c.Label16 = makeLabel(pic, QStringLiteral("Label16"), u8("后台运行"), 9);

    c.Shape1 = new ShapeBox(QColor(0, 0, 0), QColor(255, 255, 255), 2, pic);
    c.Shape1->setObjectName(QStringLiteral("Shape1"));
    c.Label7 = makeLabel(pic, QStringLiteral("Label7"), QString(), 10.5);
    c.Label7->setFont(songFont(10.5, true));
    c.Label7->setAlignment(Qt::AlignCenter);
    c.Label7->setToolTip(u8("点击设置软件开机自启动"));
    c.Label7->setCursor(pointerFromPicture(":/pictures/cursor_clock.png"));
    // Text11 shows the clock; with NoFocus a click on it never takes the caret from another box.
    c.Text11 = new QLineEdit(pic);
    c.Text11->setObjectName(QStringLiteral("Text11"));
    c.Text11->setFrame(false);
    c.Text11->setAlignment(Qt::AlignCenter);
    c.Text11->setFont(songFont(14.25, true));
    c.Text11->setToolTip(u8("点击设置软件开机自启动"));
    c.Text11->setCursor(pointerFromPicture(":/pictures/cursor_clock.png"));
    c.Text11->setFocusPolicy(Qt::NoFocus);
    // Its panel fills it whole: the second's new text is drawn without drawing the clock panel and the
    // picture beneath it again.
    c.Text11->setAttribute(Qt::WA_OpaquePaintEvent);
    setBackColour(c.Text11, QColor(0, 0, 0));
    c.Label10 = makeLabel(pic, QStringLiteral("Label10"), QStringLiteral("V6.8.8"), 10.5);
    // The marquee changes twice a second all day: its letters paint their own patch of the picture, so
    // that the picture is not drawn again beneath them each time.
    for (int i = 0; i < 9; ++i) {
        auto* letter = new BackdropLabel(c.Picture4);
        letter->setObjectName(QStringLiteral("Label4_%1").arg(i));
        letter->setFont(songFont(10.5));
        c.Label4[i] = letter;
    }

    // The tick timer is only set up here, not started; PreciseTimer keeps its interval to the
    // millisecond.
    c.Timer1 = new QTimer(this);
    c.Timer1->setInterval(kTickIntervalMs);
    c.Timer1->setTimerType(Qt::PreciseTimer);

    // Lowered after all the siblings exist, so the picture sits behind every one of them.
    c.Picture4->lower();
}

// Form_Unload sets cancel to keep the window open; ignoring the event leaves it shown.
void Form1::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
    } else {
        event->accept();
    }
}

int Form1::today() const {
    return weekdayNumber(now().date());
}

QString Form1::settingsFilePath() const {
    return services_.programFolder + QLatin1Char('/') + QString::fromUtf8(kSettingsFileName);
}

// While the file went unread at start-up this returns a failure and writes nothing.
FileResult Form1::writeSettings(const SettingsRecord& record) {
    if (settingsFileNotRead_) {
        return FileResult::failure(
            QString::fromUtf8("启动时它不是普通文件，没有读出其中的设置，为了不用默认值覆盖它，没有写入"));
    }
    return writeSettingsFile(settingsFilePath(), record);
}

// A label with no recorded unit place only resizes to its text. A recorded rectangle at the origin
// with no size is null, so contains() is needed to re-place that label too.
void Form1::setAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    if (label == ui.Label5) {
        fitStatusLine();
        return;
    }
    label->adjustSize();
    const QRectF u = unitGeometry_.value(label);
    if (!u.isNull() || unitGeometry_.contains(label)) {
        placeAutoSized(label, u.left(), u.top());
    }
}

// The colour is set before the text, so the line is fitted and shown with its new colour.
void Form1::setStatusLine(const QString& text, int paletteIndex) {
    setTextColour(ui.Label5, paletteColour(paletteIndex));
    setAutoSizedText(ui.Label5, text);
}

// Runs only once nextRow reaches 10. With the chain window, A, B, Text[10][0], C, the loop
// collects A and B, and the two setTabOrder calls give window, box, A, B, C. Controls with NoFocus
// keep their places.
void Form1::setGridFirstTab(int nextRow) {
    if (nextRow < 10) {
        return;
    }
    QWidget* box = ui.Text[10][0];
    // The controls ahead of the box in the focus chain move, in their order, to just after it: the box is
    // then the first to take the focus and the rest keep their turn.
    std::vector<QWidget*> ahead;
    for (QWidget* w = nextInFocusChain(); w != box && w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            ahead.push_back(w);
        }
    }
    QWidget* previous = box;
    for (QWidget* w : ahead) {
        setTabOrder(previous, w);
        previous = w;
    }
}

// Releases the native window only while the form is hidden; a visible form keeps it.
void Form1::dropNativeWindow() {
    if (!isVisible()) {
        destroy();
    }
}
