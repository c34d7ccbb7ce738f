/*
 * Drives the program's life. The constructor fixes the program folder and picks an injected or
 * owned prompter and clock. start runs the recipe-program check and builds the main window, the
 * data module, the shared AppContext and the change dispatcher, then runs the password check.
 * shutdown tears storage down in reverse. runMerkant wraps this in the Qt application with a
 * one-instance guard and environment switches for timing and test exits.
 */
#include "app/program.h"

#include "app/changehandlers.h"
#include "app/dialogs.h"
#include "app/features.h"
#include "app/ornelimport.h"
#include "app/translations.h"
#include "app/workspace.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/captionfit.h"
#include "widgets/qtprompter.h"
#include "zalpak/zalpak.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace merkant {

namespace {

// Bridges the library's plain C callback to the prompter that was passed as context when the
// handler was registered.
void zalpakMessage(void *context, const char *text)
{
    static_cast<Prompter *>(context)->message(QString::fromUtf8(text), QStringLiteral("Chyba"), Prompter::Icon::Error,
                                              Prompter::Ok);
}

// Makes a folder absolute and slash-ended, e.g. "prog/../data" with the current folder "/opt"
// becomes "/opt/data/", so paths can be appended by plain concatenation.
QString withSlash(QString folder)
{
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

} // namespace

Program::Program(StartupOptions options) : m_options(std::move(options))
{
    m_folder = withSlash(m_options.programFolder.isEmpty() ? ProgramPaths::executableFolder() : m_options.programFolder);
    ProgramPaths::setProgramFolder(m_folder);
    if (m_options.prompter) m_prompter = m_options.prompter;
    else m_prompter = (m_ownPrompter = std::make_unique<QtPrompter>()).get();
    if (m_options.clock) m_clock = m_options.clock;
    else m_clock = (m_ownClock = std::make_unique<SystemClock>()).get();
    // The handler holds a raw prompter pointer; the destructor clears it only after the window is
    // gone.
    ZalpakSetMessageHandler(&zalpakMessage, m_prompter);
    registerCommonChangeHandlers(m_screens);
    registerFeatureScreens(m_screens);
}

Program::~Program()
{
    // Storage goes first while the window and its tabs still exist, then the window, then the
    // handler that refers to the prompter.
    shutdown();
    m_window.reset();
    ZalpakSetMessageHandler(nullptr, nullptr);
}

bool Program::start()
{
    // The splash is created even when it is not shown, so the progress calls below need no check;
    // every early return destroys it.
    std::unique_ptr<Tabout> splash = std::make_unique<Tabout>(Tabout::Mode::Splash);
    if (m_options.showSplash) {
        splash->show();
        splash->paintNow();
    }
    if (!CheckOrnelVersion(m_folder, *m_prompter)) return false;
    QCoreApplication::setApplicationName(QStringLiteral("Vozer"));

    splash->setProgress(QStringLiteral("Inicializuji pracovní plochu"));
    Tbody_apply::Options windowOptions;
    windowOptions.holdSeconds = m_options.holdSeconds;
    windowOptions.openUrl = m_options.openUrl;
    m_window = std::make_unique<Tbody_apply>(m_folder, *m_prompter, *m_clock, m_screens, windowOptions);
    // An owned message-box prompter is replaced by one constructed with the main window.
    if (auto *qp = dynamic_cast<QtPrompter *>(m_prompter)) *qp = QtPrompter(m_window.get());
    // Accepting the close tears storage down at once; the connection ends with the window.
    QObject::connect(m_window.get(), &Tbody_apply::quitAccepted, m_window.get(), [this] { shutdown(); });
    // The tax calculator comes with its own screen; until then its command stays disabled.

    splash->setProgress(QStringLiteral("Inicializuji databáze"));
    if (!createDataModule()) {
        m_window.reset();
        return false;
    }

    splash->setProgress(QStringLiteral("Hotovo..."));
    splash->close();
    splash.reset();

    AskPassword ask = m_options.askPassword ? m_options.askPassword : AskPassword(&askEntryPassword);
    // Storage is shut down before the window goes, because closing the tabs goes through the
    // window's workspace.
    if (!StartupPasswordCheck(Settings(m_folder), RegistryKey(m_options.registryFile), *m_prompter, ask)) {
        shutdown();
        m_window.reset();
        return false;
    }
    m_window->show();
    return true;
}

bool Program::createDataModule()
{
    // Registered start-up steps run before the data module exists.
    for (const ScreenRegistry::StartupStep &step : m_screens.startupSteps()) step(m_folder, *m_prompter);
    try {
        m_dm = std::make_unique<TDM>(m_folder, *m_prompter, *m_clock);
    } catch (const DbError &e) {
        // Without its engine the program cannot run: say why and end.
        m_prompter->generalError(e.message());
        return false;
    }
    // Any error here is shown; the remaining steps are skipped and the start goes on.
    try {
        m_dm->initStorage();
        ImportOrnelRawMaterials(*m_dm);
    } catch (const DbError &e) {
        m_prompter->generalError(e.message());
    }
    // The context must exist before the window and the dispatcher are given it; shutdown releases
    // the dispatcher and detaches the window before deleting it.
    m_context = std::make_unique<AppContext>(AppContext{*m_dm, *m_prompter, *m_clock, m_folder, m_window->workspace(),
                                                        m_window.get()});
    m_context->registryFile = m_options.registryFile;
    m_window->attachContext(m_context.get());
    m_dispatcher = std::make_unique<ChangeDispatcher>(*m_context, *m_window->workspace(), m_screens);
    return true;
}

void Program::shutdown()
{
    // Returns at once without a data module, so the calls from quitAccepted, runMerkant and the
    // destructor tear down only once.
    if (!m_dm) return;
    if (m_window) {
        m_window->workspace()->closeAllTabs();
        // Pages of closed tabs go now, while the data module still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Data sets close only after the tabs' pages were deleted, and the context is detached from
    // the window before it is freed.
    CloseAllDataSets(*m_dm);
    m_dispatcher.reset();
    if (m_window) m_window->attachContext(nullptr);
    m_context.reset();
    m_dm.reset();
}

int runMerkant(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    installCzechTranslations(app);
    installCaptionFit(app);
    const QString folder = ProgramPaths::executableFolder();
    // A second start for the same program folder ends at once, silently.
    SingleInstance instance(folder);
    if (!instance.claim()) return 0;
    QDir::setCurrent(folder);

    StartupOptions options;
    options.programFolder = folder;
    bool holdOk = false;
    const int hold = qEnvironmentVariableIntValue("MERKANT_STARTUP_HOLD", &holdOk);
    // For example MERKANT_STARTUP_HOLD=0 removes the hold, while a negative or non-numeric value
    // keeps the default.
    if (holdOk && hold >= 0) options.holdSeconds = hold;
    Program program(options);
    if (!program.start()) return 0;

    if (qEnvironmentVariableIsSet("MERKANT_STARTUP_TIMING") || qEnvironmentVariableIsSet("MERKANT_EXIT_AFTER_START")) {
        // A zero-delay timer fires only once the message loop runs, after start has shown the
        // window; the hold the window measured is taken off the elapsed time.
        QTimer::singleShot(0, &app, [&] {
            const qint64 held = program.mainWindow() ? program.mainWindow()->heldMs() : 0;
            if (qEnvironmentVariableIsSet("MERKANT_STARTUP_TIMING"))
                std::fprintf(stderr, "merkant startup ms: %lld (hold %lld ms excluded)\n",
                             static_cast<long long>(sinceStart.elapsed() - held), static_cast<long long>(held));
            if (qEnvironmentVariableIsSet("MERKANT_EXIT_AFTER_START")) {
                program.shutdown();
                QCoreApplication::exit(0);
            }
        });
    }
    const int rc = app.exec();
    // Ends storage after the loop even when the window's close already did so; the second call
    // returns at once.
    program.shutdown();
    return rc;
}

} // namespace merkant
