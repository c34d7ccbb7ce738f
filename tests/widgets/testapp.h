#pragma once

// One QApplication for the whole test binary, created on first use.

#include <QApplication>

namespace merkant::test {

inline QApplication *app()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance())) return existing;
    static int argc = 1;
    static char name[] = "widgets_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: QTest's input devices are statics of their own, and a
    // QApplication torn down at exit after them crashes the binary.
    static QApplication *application = new QApplication(argc, argv);
    return application;
}

} // namespace merkant::test
