// Renders the document print-out of a 10,000-row list to a PDF file and prints
// how long the layout and painting took.
//
//   reports_bench [rows] [output.pdf]
//
// Runs on Qt's offscreen platform unless another one is chosen.

#include "reports/tisk_prijem_surovin.h"
#include "storage/resultset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is chosen, so a platform given in the
    // environment stays in effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    // The default output lives in the temporary folder and is removed with it at exit; a path
    // given on the command line is kept.
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.pdf"));

    std::vector<merkant::ResultField> fields;
    // Six fields, all of type Unknown, named as the report's columns and sums refer to them.
    for (const char *name : {"sur_id", "sur_name", "ks", "in_mon", "sm", "dph"})
        fields.push_back({QString::fromLatin1(name), merkant::ColType::Unknown});
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(static_cast<size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i) {
        // Quantity runs 1..250 and price is 3.5 + (i % 997) * 1.25. For example, i = 2 gives ks 3,
        // price 6.0 and sm 18.
        const double ks = 1 + i % 250;
        const double price = 3.5 + (i % 997) * 1.25;
        // every fiftieth name is long enough to wrap
        QString name = QStringLiteral("Položka skladu číslo %1").arg(i + 1);
        if (i % 50 == 0) name += QStringLiteral(" s dlouhým názvem, který se do sloupce nevejde na jeden řádek");
        // Values follow the field order. Id and rate are stored as qint64 and the rest as double;
        // the rate is 21 on every third row starting with the first, and 12 otherwise.
        rows.push_back({qint64(i + 1), name, ks, price, ks * price, qint64(i % 3 == 0 ? 21 : 12)});
    }
    merkant::ResultSet data(std::move(fields), std::move(rows));

    merkant::TTisk_prijem_surovin report;
    report.setNadpis(QStringLiteral("Stav skladu: Vozer prodejních položek"));
    const char *captions[] = {"Kód položky", "Název položky", "Množství", "Cena / jed.", "Cena celkem", "DPH"};
    const char *names[] = {"sur_id", "sur_name", "ks", "in_mon", "sm", "dph"};
    // Column n gets a caption and the field it prints.
    for (int n = 0; n < 6; ++n) report.setColumn(n, QString::fromUtf8(captions[n]), QString::fromLatin1(names[n]));
    // Three totals, each given an expression over the row fields, in the slots 0 to 2.
    report.setSum(0, QStringLiteral("SUM(ks)"));
    report.setSum(1, QStringLiteral("SUM(ks * in_mon)"));
    report.setSum(2, QStringLiteral("SUM(ks * in_mon * (dph / 100 + 1))"));

    QElapsedTimer timer;
    // Timing starts after the data is built, so only savePdf is measured.
    timer.start();
    QString error;
    if (!report.savePdf(data, file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 ms = timer.elapsed();
    // The size is read from the file that was just written.
    std::printf("rows %d, %.3f s, %lld bytes, %s\n", rowCount, ms / 1000.0, static_cast<long long>(QFile(file).size()),
                qPrintable(file));
    return 0;
}
