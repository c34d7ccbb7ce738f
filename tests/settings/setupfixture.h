/*
 * Gives each settings-dialog test a fresh temporary program folder, with a registry file inside
 * it, a scripted prompter and a queue of passwords that the password callback hands out one by
 * one. open() builds the dialog from these services and a callback that counts saves. The helpers
 * then find widgets by object name, write or decode the stored password record, and read files or
 * setup values back. A value that is absent reads as "<missing>", so absence never looks like an
 * empty value.
 */
#pragma once

#include "support/testapp.h"

#include "platform/passrecord.h"
#include "platform/registry.h"
#include "settings/tsetup.h"
#include "storage/prompter.h"
#include "storage/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

namespace merkant::test {

// A temporary program folder with its own registry file, a scripted prompter
// and typed entry passwords from a list (nullopt: "Zrušit").
class SetupFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings root is the empty temporary folder with a trailing slash, so every test starts
    // with no stored files.
    Settings settings{dir.path() + QStringLiteral("/")};
    // The registry file sits inside the same temporary folder, so stored keys never outlive a
    // test.
    RegistryKey key{dir.filePath(QStringLiteral("registry/Skl.conf"))};
    ScriptedPrompter prompter;
    // Each ask() call consumes the front entry, and nullopt makes that call report a cancel.
    std::deque<std::optional<QString>> typed;
    // Counts every password request, including those made after the queue has run dry.
    int asks = 0;
    int afterSaves = 0;
    std::unique_ptr<settings::Tsetup> dialog;

    void SetUp() override { app(); }
    // The dialog was given references to settings, key and prompter, and it is destroyed here
    // before them.
    void TearDown() override { dialog.reset(); }

    AskPassword ask()
    {
        // An empty queue answers false just as nullopt does, so an unscripted prompt acts as a
        // cancel. With typed = {"a", nullopt}, the first call sets "a" and returns true, the
        // second and third return false, and asks ends at 3.
        return [this](QString *out) {
            ++asks;
            if (typed.empty()) return false;
            const std::optional<QString> next = typed.front();
            typed.pop_front();
            if (!next) return false;
            *out = *next;
            return true;
        };
    }

    // Opens the dialog as the menu command does and shows it.
    settings::Tsetup &open()
    {
        // The previous dialog is destroyed before a new one is built on the same settings and key.
        dialog.reset();
        settings::Tsetup::Services services{prompter, ask(), [this] { ++afterSaves; }, QString()};
        dialog = std::make_unique<settings::Tsetup>(settings, key, std::move(services));
        dialog->show();
        return *dialog;
    }

    template <typename W>
    W *child(const QString &name) const
    {
        W *w = dialog->findChild<W *>(name);
        // The failure is not fatal and names the missing widget, and the pointer is returned even
        // when it is null.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox *box(const QString &name) const { return child<QCheckBox>(name); }
    QRadioButton *radio(const QString &name) const { return child<QRadioButton>(name); }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }

    // A password stored as the dialog stores it, with "kont" on.
    void storePassword(const QString &password)
    {
        // Sets the kont flag first and then writes the encoded record under PrPs and its digest
        // under PrKn.
        ASSERT_TRUE(settings.setKont(true));
        const PassCode code = encodePassRecord(passRecord(true, password));
        ASSERT_TRUE(key.writeString(QStringLiteral("PrPs"), code.code));
        ASSERT_TRUE(key.writeString(QStringLiteral("PrKn"), code.digest));
    }

    QStringList storedFields() const
    {
        crc_oth out;
        // A missing PrPs is decoded as an empty QString, and the record is split at ';'.
        DecodePassRecord({key.readString(QStringLiteral("PrPs")).value_or(QString())}, QLatin1Char(';'), out);
        return out.first;
    }

    QByteArray fileBytes(const QString &path) const
    {
        QFile f(path);
        // A file that cannot be opened yields the marker text, which can never be confused with a
        // file that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString setupPath() const { return dir.filePath(QStringLiteral("data/setup.ini")); }
    QString setupValue(const QString &section, const QString &name) const
    {
        return settings.iniFile(SettingFile::Setup).readString(section, name, QStringLiteral("<missing>"));
    }
};

} // namespace merkant::test
