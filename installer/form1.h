#pragma once

#include "common/atomic_file.h"
#include "common/timetable.h"
#include "installer/install_input.h"
#include "installer/setup_services.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace setup {

class InstallerPicture;

// The controls of the installer window under the names the rest of the installer uses; every visible
// control lies on Picture1.
struct Form1Controls {
    InstallerPicture* Picture1 = nullptr;
    QLabel* Label2 = nullptr;               // "安装路径："
    QLineEdit* Text1 = nullptr;             // install path
    QPushButton* Command2 = nullptr;        // browse
    QLabel* Label4 = nullptr;               // "单位名称："
    QLineEdit* Text2 = nullptr;             // unit name
    QLabel* Label3 = nullptr;               // notice, progress and end text
    std::array<QPushButton*, 2> Command1{}; // start, cancel or finish
    QLineEdit* Text3 = nullptr;             // the run-at-login tick
    QLabel* Label1 = nullptr;               // its caption
    QTimer* Timer1 = nullptr;               // drives the install sequence
};

// The installer window: it takes the install folder and the unit name, starts the timed install sequence
// and shows its progress.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(SetupServices services, QWidget* parent = nullptr);
    ~Form1() override;

    // Builds the window. False when the installer is to end at once (its folder's name is unusable); the
    // message has been shown then.
    bool Form_Load();
    void startTimers();

    void ProbeStartupOptions();
    // The desktops of Linux have no command to minimise every window; the installer leaves them be.
    void MinimizeAll() {}

    void Command2_Click();
    void Label1_Click();
    void Text3_Click();
    void Picture1_Click();
    void Text1_Change();
    void Text1_KeyPress(int key);
    void Text2_GotFocus();
    // Index 0 starts the installation, index 1 cancels it or, once it has finished, ends the installer.
    void Command1_Click(int index);
    // One step of the install sequence a tick; public so that tests step it without waiting.
    void Timer1_Timer();

    // The progress bar's box i (0..49) in Picture1's units, and its colour before the install.
    static QRectF progressBox(int i);
    static QColor initialBoxColour(int i);
    static QColor progressColour() { return QColor(255, 20, 20); }

    Form1Controls ui;

    // The form's state, shared by the start button and the sequence.
    QString installPath;
    QString unitName;
    QString winDir;
    QString desktopDir;
    QString startMenuDir;
    QString programsDir;
    int installing = 0;
    int installStep = 0;
    int autoStart = 0;
    int probeFailed = 0;
    std::vector<TimetableRow> templateRows;
    int templateRowCount = 0;
    // Found by the sequence: the components the player lacks, and what the final check missed.
    QStringList missingComponents;
    QStringList missingFiles;

    const SetupServices& services() const { return services_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOut();
    bool FolderNameCheck();
    void ToggleAutoStart();
    void ShowError(InstallFailure failure);
    bool StartInstall();
    void FinishInstall();

    void StartStep();
    void RunStep(int step);
    void EndStep();
    void DrawBoxes(int count, const QColor& colour);

    SetupServices services_;
    // Set while a click or a tick is handled: a tick arriving meanwhile (from the event loop of a message
    // box or of the folder browser) does nothing, so steps never run inside a click or another step.
    bool busy_ = false;
    struct BusyScope {
        explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~BusyScope() { flag_ = was_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        bool& flag_;
        bool was_;
    };
    FileResult programCopied_;
    FileResult settingsWritten_;
};

} // namespace setup
