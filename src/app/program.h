#pragma once

#include "app/mainwindow.h"
#include "app/passwordcheck.h"
#include "security/tautorizace.h"
#include "widgets/appcontext.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

namespace merkant {

class ChangeDispatcher;
class Clock;
class Prompter;
class TDM;
class Tabout;

// What differs between the shipped program and a test run.
struct StartupOptions {
    QString programFolder;                    // empty: the executable's folder
    Prompter *prompter = nullptr;             // null: message boxes
    Clock *clock = nullptr;                   // null: the system clock
    QString registryFile;                     // empty: the user's key "\Software\Tarvik\Skl"
    int holdSeconds = 4;                      // the main window's start-up hold
    AskPassword askPassword;                  // null: the Tautorizace dialog
    std::function<void(const QUrl &)> openUrl;
    bool showSplash = true;
};

// The program from the splash to the end: creation order, the data module,
// the password check and the shutdown.
class Program {
public:
    explicit Program(StartupOptions options);
    ~Program();

    // Runs the start-up up to the message loop and shows the main window.
    // False when the program must end (the recipe program is out of date, the
    // data folder cannot be used, the password check failed); everything
    // created is gone by then.
    bool start();

    Tbody_apply *mainWindow() const { return m_window.get(); }
    TDM *dataModule() const { return m_dm.get(); }
    AppContext *context() const { return m_context.get(); }
    ScreenRegistry &screens() { return m_screens; }
    const QString &programFolder() const { return m_folder; }

    // Ends the program's storage: tabs closed, data sets closed, data module gone.
    void shutdown();

private:
    // False when the data module cannot be created; the error was shown.
    bool createDataModule();

    StartupOptions m_options;
    QString m_folder;
    std::unique_ptr<Prompter> m_ownPrompter;
    std::unique_ptr<Clock> m_ownClock;
    Prompter *m_prompter = nullptr;
    Clock *m_clock = nullptr;
    ScreenRegistry m_screens;
    std::unique_ptr<Tbody_apply> m_window;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<ChangeDispatcher> m_dispatcher;
};

// The program's entry: one instance per program folder, then Program and the
// message loop. With MERKANT_STARTUP_TIMING set it prints how long the start
// took up to the shown main window (the hold excluded); MERKANT_EXIT_AFTER_START
// ends it right there, MERKANT_STARTUP_HOLD overrides the hold in seconds.
int runMerkant(int argc, char **argv);

} // namespace merkant
