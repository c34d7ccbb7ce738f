#pragma once

#include "widgets/appcontext.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <map>

class QLabel;
class QTabWidget;
class QTimer;

namespace merkant {

class ControlBar;
class Settings;
class WorkspaceTabs;

// The main window "Skladový systém": menu, the control bar with its four
// toolbars, the page control with "Úvod" and the screens' tabs, the status bar.
class Tbody_apply : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        int holdSeconds = 4;                            // start-up hold; 0 in tests
        std::function<void(const QUrl &)> openUrl;      // browser and help pages; QDesktopServices unless set
    };

    Tbody_apply(const QString &programFolder, Prompter &prompter, Clock &clock, const ScreenRegistry &screens,
                Options options);
    ~Tbody_apply() override;

    // The context exists while the data module does.
    void attachContext(AppContext *context);

    WorkspaceTabs *workspace() const { return m_workspace; }
    ControlBar *controlBar() const { return m_bar; }
    QTabWidget *pageControl() const { return m_pages; }
    // Menu actions by objectName ("actZavritAktualni", ...).
    QAction *action(const QString &name) const;
    QAction *commandAction(Command command) const;
    QLabel *statusPanel(int n) const { return m_panels[n]; }
    int helpContext() const;
    qint64 heldMs() const { return m_heldMs; }

    // Czech weekday name, Monday first.
    static QString DayName(const QDate &date);
    // Refreshes panels 1 to 3 (the one-second timer's work).
    void refreshStatus();
    // F1 and "Nápověda".
    void showHelpTopic(int topic);
    void showHelpContents();
    // "Info o programu", "Kalkulačka".
    void showAbout();
    void showCalculator();

    static QString quitQuestion();
    static QString onlineInfoUrl();

signals:
    // The close went through: tabs and data sets are closed.
    void quitAccepted();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildToolbars();
    void buildStatusBar();
    QWidget *buildIntroPage();
    void finishQuit();
    void openUrl(const QUrl &url);
    QString placementFile() const;
    QAction *menuShortcut(const QKeyEvent &key) const;

    QString m_programFolder;
    Prompter &m_prompter;
    Clock &m_clock;
    const ScreenRegistry &m_screens;
    Options m_options;
    AppContext *m_context = nullptr;
    ControlBar *m_bar = nullptr;
    QTabWidget *m_pages = nullptr;
    WorkspaceTabs *m_workspace = nullptr;
    QLabel *m_panels[5] = {};
    QTimer *m_timer = nullptr;
    std::map<QString, QAction *> m_actions;
    std::map<Command, QAction *> m_commandActions;
    qint64 m_heldMs = 0;
};

} // namespace merkant
