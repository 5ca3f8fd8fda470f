/*
 * The installer's window. The constructor builds every control on the picture and wires its
 * signals. Form_Load then checks the start-up options and the package folder, sizes the window to
 * the picture, centres it, and lays the controls out in the picture's units. Focus on the unit box
 * and clicks on the auto-start label and tick box arrive through eventFilter. The tick box's text
 * is the auto-start state, mirrored in autoStart. Timer1 starts only when startTimers is called.
 */
#include "installer/form1.h"

#include "dialogs/folder_picker.h"
#include "installer/install_names.h"
#include "installer/installer_picture.h"
#include "platform/fonts.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace setup {

namespace {

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kFormRed(192, 0, 0);
const QColor kBoxRed(180, 0, 0);

// Three roles are set so the same call colours labels, line edits and buttons.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

void setBackColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(songFont(10.5));
    // The label shows the picture behind it instead of a filled background.
    l->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(l, colour);
    return l;
}

QLineEdit* makeTextBox(QWidget* parent, const char* name) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setFont(songFont(10.5));
    setBackColour(t, kBoxRed);
    setTextColour(t, kYellow);
    return t;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QColor& back) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFont(songFont(10.5));
    // Enter in a box does not press a button; in Text1 it moves the focus instead.
    b->setAutoDefault(false);
    setBackColour(b, back);
    setTextColour(b, Qt::white);
    return b;
}

} // namespace

Form1::Form1(SetupServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
    createControls();
}

Form1::~Form1() = default;

void Form1::createControls() {
    setObjectName(QStringLiteral("Form1"));
    setBackColour(this, kFormRed);
    // The Window colour set above is painted only with auto-fill on.
    setAutoFillBackground(true);

    ui.Picture1 = new InstallerPicture(this);
    ui.Picture1->setObjectName(QStringLiteral("Picture1"));
    QWidget* pic = ui.Picture1;

    ui.Label2 = makeLabel(pic, "Label2", QString::fromUtf8("安装路径："), kYellow);
    ui.Text1 = makeTextBox(pic, "Text1");
    ui.Command2 = makeButton(pic, QStringLiteral("Command2"), QString::fromUtf8("浏 览"), kFormRed);
    ui.Label4 = makeLabel(pic, "Label4", QString::fromUtf8("单位名称："), kYellow);
    ui.Text2 = makeTextBox(pic, "Text2");
    ui.Label3 = makeLabel(pic, "Label3", QString(), kRed);
    ui.Command1[0] =
        makeButton(pic, QStringLiteral("Command1_0"), QString::fromUtf8("开始安装"), QColor(150, 0, 0));
    ui.Command1[1] =
        makeButton(pic, QStringLiteral("Command1_1"), QString::fromUtf8("取消安装"), QColor(230, 0, 0));

    // A borderless, read-only box used as a tick box: "√" means on, empty means off. With no focus
    // policy, a click toggles it without showing a caret.
    ui.Text3 = new QLineEdit(pic);
    ui.Text3->setObjectName(QStringLiteral("Text3"));
    ui.Text3->setFont(songFont(9, true));
    ui.Text3->setReadOnly(true);
    ui.Text3->setFrame(false);
    ui.Text3->setAlignment(Qt::AlignCenter);
    ui.Text3->setTextMargins(0, 0, 0, 0);
    ui.Text3->setCursor(Qt::ArrowCursor);
    ui.Text3->setFocusPolicy(Qt::NoFocus);
    setBackColour(ui.Text3, kFormRed);
    setTextColour(ui.Text3, kYellow);

    ui.Label1 = makeLabel(pic, "Label1", QString::fromUtf8("开机自动运行本软件"), kRed);

    ui.Timer1 = new QTimer(this);
    ui.Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only configured here; startTimers starts it.
    ui.Timer1->setInterval(50);
    ui.Timer1->setTimerType(Qt::PreciseTimer);

    connect(ui.Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(ui.Picture1, &InstallerPicture::clicked, this, &Form1::Picture1_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(ui.Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(ui.Text1, &QLineEdit::returnPressed, this, [this] { Text1_KeyPress(13); });
    for (int i = 0; i < 2; ++i) {
        connect(ui.Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Lets focus-in on Text2 and left-button releases on Label1 and Text3 reach eventFilter.
    ui.Text2->installEventFilter(this);
    ui.Label1->installEventFilter(this);
    ui.Text3->installEventFilter(this);

    setTabOrder(ui.Text2, ui.Text1);
    setTabOrder(ui.Text1, ui.Command2);
    setTabOrder(ui.Command2, ui.Command1[0]);
    setTabOrder(ui.Command1[0], ui.Command1[1]);
}

// A failed probe alone does not stop the load: the folder name is checked only then, and only a
// bad name makes this return false.
bool Form1::Form_Load() {
    ProbeStartupOptions();
    if (probeFailed == -1 && !FolderNameCheck()) {
        return false;
    }
    MinimizeAll();

    setWindowTitle(QString::fromUtf8("安装《Belvora》"));
    ui.Picture1->setPicture(drawSetupBackground());
    ui.Picture1->move(0, 0);
    // The window's client area is the picture; the frame around it is the desktop's.
    resize(ui.Picture1->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // With available geometry 0,0,1920x1040 and an 800x600 window, the window moves to
        // 560,220. Without a primary screen it stays where it is.
        move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height()) / 2);
    }
    installing = 0;
    installStep = 0;

    layOut();

    winDir = services_.winDir;
    autoStart = 0;
    // The unit box is first in the tab order: it has the focus when the window first shows, and its
    // focus handler then looks for an earlier installation.
    ui.Text2->setFocus();
    return true;
}

void Form1::startTimers() {
    ui.Timer1->start();
}

// Positions are in picture units that Scale converts to pixels. Labels are sized to their text
// first, so Text1 can start 50 units past Label2's measured width.
void Form1::layOut() {
    const Scale s = ui.Picture1->scale();
    auto place = [&s](QWidget* w, double left, double top, double width, double height) {
        w->setGeometry(s.rect(left, top, width, height));
    };
    auto placeLabel = [&s](QLabel* l, double left, double top) {
        l->adjustSize();
        l->move(s.x(left), s.y(top));
    };
    auto unitsWide = [&s](QWidget* w) { return s.unitsX(w->width()); };

    placeLabel(ui.Label2, 3900, 3500);
    const double text1Left = 3900 + unitsWide(ui.Label2) + 50;
    const double text1Top = 3500 - 100;
    const double boxHeight = 450;
    place(ui.Text1, text1Left, text1Top, 4750, boxHeight);

    // Setting the text fires Text1_Change, which resets the install button's caption. The cursor
    // goes to the end so the folder name shows.
    ui.Text1->setText(QDir(services_.homeFolder).filePath(QString::fromUtf8(kDefaultFolderName)));
    ui.Text1->setCursorPosition(static_cast<int>(ui.Text1->text().size()));

    place(ui.Command2, text1Left + 4750 + 100, text1Top, 1100, boxHeight);

    placeLabel(ui.Label4, 3900, 4400);
    // Text2's width of 5950 is 4750 + 100 + 1100, so it ends where Command2 ends.
    place(ui.Text2, text1Left, 4400 - 100, 5950, boxHeight);
    ui.Text2->clear();

    const double buttonHeight = boxHeight + 100;
    for (int i = 0; i < 2; ++i) {
        // The two buttons sit at 4000 and 9800 units from the left.
        place(ui.Command1[i], 4000 + 5800 * i, 6600, 1450, buttonHeight);
    }

    ui.Label3->setText(QString::fromUtf8("　　安装程序将检查播放声音所需的组件，缺少时会给出提示。"));
    placeLabel(ui.Label3, 4000, 5300);

    const double text3Left = 4000 + 1450 + 200;
    // 6600 + 550 - 200 = 6950: the tick box sits in the lower part of the button row, with Label1
    // to its right.
    const double text3Top = 6600 + buttonHeight - 200;
    place(ui.Text3, text3Left, text3Top, 350, 200);
    ui.Text3->clear();

    placeLabel(ui.Label1, text3Left + 350 + 50, text3Top + 50);
}

void Form1::ProbeStartupOptions() {
    probeFailed = 0;
    // A missing probe callback counts as a failure, like one that returns false.
    if (!services_.probeStartupOptions || !services_.probeStartupOptions()) {
        probeFailed = -1;
    }
}

bool Form1::FolderNameCheck() {
    const char* text = nullptr;
    // Any problem shows its message and returns false; only None lets the installation go on.
    switch (checkFolderName(services_.packageFolder)) {
    case FolderNameProblem::None:
        return true;
    case FolderNameProblem::DoubleByte:
        text = "安装文件所处的文件夹或上级文件夹的名称中含有中文，这样可能导致安装失败，请修改后再安装！";
        break;
    case FolderNameProblem::HighByte:
        text =
            "安装文件所处的文件夹和上级文件夹的名称应由字母数字组成，否则可能导致安装失败，请修改后再安装！";
        break;
    }
    services_.messages.show({QString::fromUtf8(text), QString::fromUtf8("安装提示"), MessageIcon::None,
                             MessageButtons::Ok, MessageAnswer::Ok});
    return false;
}

void Form1::Command2_Click() {
    const BusyScope busy(busy_);
    const QString chosen = services_.folderPicker.BrowseForFolder(this, QString::fromUtf8("请选择目录"));
    // A cancelled picker returns an empty string and leaves the path unchanged.
    if (!chosen.isEmpty()) {
        ui.Text1->setText(chosen);
    }
}

void Form1::ToggleAutoStart() {
    if (!ui.Text3->text().isEmpty()) {
        ui.Text3->clear();
        autoStart = 0;
    } else {
        ui.Text3->setText(QString::fromUtf8("√"));
        autoStart = 1;
    }
    // The focus moves to the install button, so Enter then starts the installation.
    ui.Command1[0]->setFocus();
}

void Form1::Label1_Click() {
    ToggleAutoStart();
}

void Form1::Text3_Click() {
    ToggleAutoStart();
}

void Form1::Picture1_Click() {
    ui.Text1->setFocus();
}

void Form1::Text1_Change() {
    ui.Command1[0]->setText(QString::fromUtf8("开始安装"));
}

void Form1::Text1_KeyPress(int key) {
    if (key == 13) {
        ui.Command1[0]->setFocus();
    }
}

// Runs on every focus-in, so a typed name is replaced again on refocus whenever the path names an
// earlier installation. Editing the path resets the caption through Text1_Change.
void Form1::Text2_GotFocus() {
    const auto previous = previousUnitName(ui.Text1->text());
    if (!previous) {
        return;
    }
    ui.Text2->setText(*previous);
    ui.Text2->setCursorPosition(static_cast<int>(previous->size()));
    ui.Command1[0]->setText(QString::fromUtf8("覆盖安装"));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.Text2 && event->type() == QEvent::FocusIn) {
        Text2_GotFocus();
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui.Label1) {
            Label1_Click();
        } else if (watched == ui.Text3) {
            Text3_Click();
        }
    }
    // The base result is returned, so every filtered event still reaches its widget.
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The close box ends the installer at once, in any step of the sequence.
    event->accept();
    // Without an endProgram callback the window just closes.
    if (services_.endProgram) {
        services_.endProgram();
    }
}

} // namespace setup
