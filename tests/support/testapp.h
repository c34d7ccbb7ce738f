#pragma once

// One QApplication for the whole test binary, created on first use; every
// test binary's fixtures call this one.

#include <QApplication>

namespace merkant::test {

inline QApplication *app()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance())) return existing;
    static int argc = 1;
    static char name[] = "merkant_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: QTest's input devices and a shown print preview are
    // statics of their own, and a QApplication torn down at exit after them
    // crashes in Qt's clean-up.
    static QApplication *application = new QApplication(argc, argv);
    return application;
}

} // namespace merkant::test
