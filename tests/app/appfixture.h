#pragma once

#include "support/testapp.h"

#include "app/program.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

namespace merkant::test {

// A program in a temporary program folder with a scripted prompter, a fixed
// clock, its own registry file, no hold and typed passwords from a list.
class ProgramFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    std::deque<std::optional<QString>> passwords;   // nullopt: Zrušit
    int passwordAsks = 0;
    std::vector<QUrl> opened;
    std::unique_ptr<Program> program;

    void SetUp() override { app(); }
    void TearDown() override
    {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString folder() const { return dir.path() + QStringLiteral("/"); }
    QString registryFile() const { return dir.filePath(QStringLiteral("registry/Skl.conf")); }
    Settings settings() const { return Settings(folder()); }

    StartupOptions options()
    {
        StartupOptions o;
        o.programFolder = folder();
        o.prompter = &prompter;
        o.clock = &clock;
        o.registryFile = registryFile();
        o.holdSeconds = 0;
        o.showSplash = false;
        o.askPassword = [this](QString *typed) {
            ++passwordAsks;
            if (passwords.empty() || !passwords.front()) {
                if (!passwords.empty()) passwords.pop_front();
                return false;
            }
            *typed = *passwords.front();
            passwords.pop_front();
            return true;
        };
        o.openUrl = [this](const QUrl &u) { opened.push_back(u); };
        return o;
    }

    // Creates the program; `before` can register screens before it starts.
    bool startProgram(const std::function<void(ScreenRegistry &)> &before = {})
    {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program = std::make_unique<Program>(options());
        if (before) before(program->screens());
        return program->start();
    }

    // Rows of a statement on the program's data module.
    int count(const QString &sql)
    {
        DataSet &q = *program->dataModule()->Qpom2;
        q.setSql(sql);
        q.open();
        const int n = q.text(0).toInt();
        q.close();
        return n;
    }
};

} // namespace merkant::test
