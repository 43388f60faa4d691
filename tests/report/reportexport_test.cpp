// What leaves the report: its tables as tab-separated text and CSV files,
// the plot as PNG and PDF, and files that cannot be written.
#include "reportharness.h"

#include "calc/samplesize.h"
#include "platform/application.h"

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using reporttest::Harness;
using Table = PlanningReport::Table;

namespace {

const QStringList kMethodsHeader{"method",
                                 "N (person-days)",
                                 "expected events",
                                 "expected interval (per 10000 per day)",
                                 "coverage",
                                 "P(no event)",
                                 "chance of meeting the precision",
                                 "N for 80% chance",
                                 "N for 90% chance",
                                 "coverage at 0.8\u00D7",
                                 "coverage at 1.2\u00D7",
                                 "chance at 0.8\u00D7",
                                 "chance at 1.2\u00D7"};

QString readFile(const QString &path, bool *hadMark = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    if (hadMark)
        *hadMark = mark;
    return QString::fromUtf8(mark ? bytes.mid(3) : bytes);
}

} // namespace

class ReportExportTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The worked example as the table shows it, copied by the button and by
    // Ctrl+C in the table.
    void methodsTableAsText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Copy table button") << "button";
        QTest::newRow("Ctrl+C in the table") << "keys";
    }

    void methodsTableAsText()
    {
        QFETCH(QString, how);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        if (how == "button") {
            report()->findChild<QPushButton *>(QStringLiteral("copyMethodsButton"))->click();
        } else {
            auto *table = report()->findChild<QTableView *>(QStringLiteral("methodsTable"));
            table->setFocus();
            table->setCurrentIndex(table->model()->index(1, 1));
            QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        }
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, report()->tableText(Table::Methods));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 8); // header, six methods, and the last line's end
        QCOMPARE(lines[0].split(QLatin1Char('\t')), kMethodsHeader);
        // The worked example, with chances as percentages with one decimal,
        // the analysis interval's row marked; the band's figures are sums
        // over the counts in SciPy at 0.8 and 1.2 times the expected count.
        QCOMPARE(lines[1], QStringLiteral("normal\t38416\t3.84\t0\u20132.00\t89.4%\t2.1%\t44.4%\t51857\t61981"
                                          "\t80.7%\t94.1%\t58.5%\t31.4%"));
        QCOMPARE(lines[2], QStringLiteral("score\t46373\t4.64\t0.414\u20132.41\t94.3%\t1.0%\t50.6%\t58671\t64889"
                                          "\t96.4%\t96.9%\t68.5%\t34.8%"));
        QCOMPARE(lines[3], QStringLiteral("exact (analysis)\t50390\t5.04\t0.327\u20132.33\t97.9%\t0.6%\t60.9%\t64848\t"
                                          "70955\t96.0%\t96.2%\t78.0%\t43.8%"));
        // The newer intervals, every figure but the interval and the N for
        // a chance: method, N, events, coverage, P(no event), chance, band.
        const QStringList newer[] = {
            {"mid-P exact", "43438", "4.34", "95.4%", "1.3%", "56.2%", "94.3%", "94.8%", "73.0%", "40.4%"},
            {"Jeffreys", "41509", "4.15", "95.8%", "1.6%", "59.9%", "94.3%", "92.8%", "75.9%", "44.4%"},
            {"Byar", "50495", "5.05", "97.9%", "0.6%", "60.7%", "96.0%", "96.2%", "77.9%", "43.6%"}};
        for (int row = 0; row < 3; ++row) {
            const QStringList fields = lines[4 + row].split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), kMethodsHeader.size());
            QCOMPARE((QStringList{fields[0], fields[1], fields[2], fields[4], fields[5], fields[6], fields[9],
                                  fields[10], fields[11], fields[12]}),
                     newer[row]);
        }
        QVERIFY(lines[7].isEmpty());
    }

    void scenarioTableAsText()
    {
        report()->findChild<QPushButton *>(QStringLiteral("copyScenariosButton"))->click();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 (QStringList{"\u00B1 error", "design effect", "normal N (person-days)", "score N (person-days)",
                              "exact N (person-days)", "mid-P exact N (person-days)", "Jeffreys N (person-days)",
                              "Byar N (person-days)", "normal N for 80% chance", "score N for 80% chance",
                              "exact N for 80% chance", "mid-P exact N for 80% chance", "Jeffreys N for 80% chance",
                              "Byar N for 80% chance"}));
        // Around ± 1 and design effect 1.0: errors 1 to 5, design effects 1.0, 1.5 and 2.0.
        QCOMPARE(lines.size(), 1 + 5 * 3);
        QCOMPARE(
            lines[1].split(QLatin1Char('\t')).mid(0, 11),
            (QStringList{"1", "1.0", "38416", "46373", "50390", "43438", "41509", "50495", "51857", "58671", "64848"}));
        // The normal N is 1.96² × 10000 × D / e² = 38416 × 2D / (2e²)
        // rounded up, in whole numbers (4268.4 at ± 3 and 1.0 is 4269); the
        // window shows it rounded to nearest, 4268.
        for (int row = 1; row < lines.size(); ++row) {
            const QStringList fields = lines[row].split(QLatin1Char('\t'));
            const qint64 e = fields[0].toLongLong(), twiceD = std::llround(2 * fields[1].toDouble());
            const qint64 numerator = 38416 * twiceD, denominator = 2 * e * e;
            QCOMPARE(fields[2].toLongLong(), (numerator + denominator - 1) / denominator);
            const qint64 window = calc::sampleSize(1, int(e), "10000", fields[1].toStdString());
            QVERIFY(fields[2].toLongLong() - window == 0 || fields[2].toLongLong() - window == 1);
        }
    }

    void csvFiles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("rows");
        QTest::newRow("methods") << int(Table::Methods) << "day" << kMethodsHeader << 6;
        QTest::newRow("methods, a unit with a comma and a quote")
            << int(Table::Methods) << "day, \"working\"" << QStringList{"method", "N (person-day, \"working\"s)"} << 6;
        QTest::newRow("scenarios") << int(Table::Scenarios) << "day"
                                   << QStringList{"\u00B1 error", "design effect", "normal N (person-days)"} << 15;
        QTest::newRow("assumed rates") << int(Table::Rates) << "day"
                                       << QStringList{"assumed rate (\u00D7 the rate)", "normal N (person-days)"} << 5;
    }

    void csvFiles()
    {
        QFETCH(int, which);
        QFETCH(QString, unit);
        QFETCH(QStringList, header);
        QFETCH(int, rows);
        h_->form->cboUnitTime->setEditText(unit);
        h_->settle();
        const QString path = dir_.filePath(QStringLiteral("table.csv"));
        QString error;
        QVERIFY2(report()->saveTableCsv(Table(which), path, &error), qPrintable(error));
        bool mark = false;
        const QString text = readFile(path, &mark);
        QVERIFY(mark);
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        const QList<QStringList> parsed = reporttest::parseCsv(text);
        QCOMPARE(parsed.size(), 1 + rows);
        QCOMPARE(parsed[0].mid(0, header.size()), header);
        for (const QStringList &row : parsed)
            QCOMPARE(row.size(), parsed[0].size());
        if (Table(which) == Table::Methods) {
            // Every figure in full: the worked example to its last given digit.
            // The interval's limits in full, an en dash between them.
            const QStringList normal{"normal", "38416", "3.8416",   "0\u20132", "0.894007", "0.0214592", "0.443552",
                                     "51857",  "61981", "0.807099", "0.941255", "0.584550", "0.314139"};
            QCOMPARE(parsed[1][0], normal[0]);
            QCOMPARE(parsed[1][3], normal[3]);
            for (int column = 1; column < normal.size(); ++column)
                if (column != 3)
                    QVERIFY2(reporttest::shows(normal[column], parsed[1][column].toDouble()),
                             qPrintable(parsed[1][column]));
            QCOMPARE(parsed[3][0], QStringLiteral("exact (analysis)"));
            QCOMPARE(parsed[3][1], QStringLiteral("50390"));
            // SciPy's Garwood limits at 5.039 events, per 10000 per day.
            const QStringList limits = parsed[3][3].split(QChar(0x2013));
            QCOMPARE(limits.size(), 2);
            QVERIFY2(std::abs(limits[0].toDouble() - 0.326511353415284) < 1e-9, qPrintable(parsed[3][3]));
            QVERIFY2(std::abs(limits[1].toDouble() - 2.3264921098805984) < 1e-9, qPrintable(parsed[3][3]));
        } else if (Table(which) == Table::Rates) {
            // 0.5, 0.8, 1, 1.25, 2 times the rate: at 1 the plan itself.
            QCOMPARE(parsed[3], (QStringList{"1", "38416", "46373", "50390", "43438", "41509", "50495"}));
        } else {
            QCOMPARE(parsed[1].mid(0, 3), (QStringList{"1", "1.0", "38416"}));
            QCOMPARE(parsed[6].mid(0, 3), (QStringList{"2", "2.0", "19208"}));
            // 1.96² × 10000 × 2.0 / 5² = 3073.28, rounded up
            QCOMPARE(parsed[15].mid(0, 3), (QStringList{"5", "2.0", "3074"}));
        }
    }

    void plotFiles()
    {
        const QString png = dir_.filePath(QStringLiteral("plot.png"));
        const QString pdf = dir_.filePath(QStringLiteral("plot.pdf"));
        QString error;
        QVERIFY2(report()->savePlotPng(png, &error), qPrintable(error));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), PlanningReport::kPngSize);
        QCOMPARE(image.size(), QSize(1200, 800));
        // Curves and text, not a blank sheet.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 4);

        QVERIFY2(report()->savePlotPdf(pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.contains("/Type /Page\n") || bytes.contains("/Type /Page\r") || bytes.contains("/Type /Page "));
        QVERIFY(bytes.contains("/Count 1"));
    }

    void unwritableFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("methods CSV") << "methods";
        QTest::newRow("scenarios CSV") << "scenarios";
        QTest::newRow("PNG") << "png";
        QTest::newRow("PDF") << "pdf";
    }

    void unwritableFile()
    {
        QFETCH(QString, what);
        // A folder that does not exist: nothing can be written there.
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("no such folder/out.") + what);
        QString error;
        bool written = true;
        if (what == "methods")
            written = report()->saveTableCsv(Table::Methods, path, &error);
        else if (what == "scenarios")
            written = report()->saveTableCsv(Table::Scenarios, path, &error);
        else if (what == "png")
            written = report()->savePlotPng(path, &error);
        else
            written = report()->savePlotPdf(path, &error);
        QVERIFY(!written);
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void failedWriteLeavesTheOldFile()
    {
        // A folder the save file cannot make its temporary in: the file
        // already there keeps its old contents whole.
        QTemporaryDir scratch;
        QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("locked")));
        const QString folder = scratch.filePath(QStringLiteral("locked"));
        const QString path = folder + QStringLiteral("/table.csv");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        const bool written = report()->saveTableCsv(Table::Methods, path, &error);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (written)
            QSKIP("this user may write into a read-only folder (root)");
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(readFile(path), QStringLiteral("old contents"));
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"table.csv"});
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    ReportExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reportexport_test.moc"
