// What leaves the report: its tables as tab-separated text and CSV files,
// the plot as PNG and PDF, and files that cannot be written.
#include "reportharness.h"

#include "calc/samplesize.h"
#include "platform/application.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using reporttest::Harness;
using Table = PlanningReport::Table;

namespace {

// The methods table's figures, one row each, under the methods' names.
const QStringList kMethodsHeader{"figure", "normal", "score", "exact (analysis)", "mid-P exact", "Jeffreys", "Byar"};
// The names hold for the inputs 1 per 10000 per day at design effect 1.0, since the first and
// third carry the unit and the denominator. Their order is the order of the table's rows: the text
// test compares them as a whole column, the CSV test row by row.
const QStringList kFigureNames{"N (person-days)",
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

// The fields of tab-separated lines, row by row; the columns of a row as
// its own list.
QList<QStringList> columnsOf(const QStringList &lines, qsizetype width)
{
    // The result has exactly `width` lists, however the lines are shaped. Fields beyond `width`
    // are dropped, and a line that is too short adds nothing to the columns it lacks, so the
    // entries below it would move up a row. The caller therefore checks the tab count of each line
    // first.
    QList<QStringList> columns(width);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        for (qsizetype c = 0; c < width && c < fields.size(); ++c)
            columns[c] << fields[c];
    }
    return columns;
}

// Gives the text without its byte order mark, and reports through `hadMark` whether there was one.
// A file that cannot be opened gives an empty string and leaves `hadMark` untouched, so the caller
// sets it beforehand.
QString readFile(const QString &path, bool *hadMark = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    if (hadMark)
        *hadMark = mark;
    // The mark is three bytes long in UTF-8, hence `mid(3)`; it has to go before the text is
    // parsed or compared, or it would stick to the first field.
    return QString::fromUtf8(mark ? bytes.mid(3) : bytes);
}

} // namespace

class ReportExportTest : public reporttest::OpenReportTest
{
    Q_OBJECT

private:
    // One folder for the whole run, removed with the test object. Tests that write here share it,
    // so a file name used again replaces the file of an earlier data row; tests that look at what
    // is left in a folder make one of their own.
    QTemporaryDir dir_;

private slots:
    // When `initTestCase` fails, Qt Test runs none of the test functions, so no later test has to
    // ask whether the folder exists.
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
        // A known text goes in first: without it, a copy that does nothing could pass on what the
        // previous data row left on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        if (how == "button") {
            report()->findChild<QPushButton *>(QStringLiteral("copyMethodsButton"))->click();
        } else {
            auto *table = report()->findChild<QTableView *>(QStringLiteral("methodsTable"));
            table->setFocus();
            // Just one cell is made current, yet the checks below are the same as for the button,
            // so Ctrl+C has to copy the whole table and not the cell.
            table->setCurrentIndex(table->model()->index(1, 1));
            QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        }
        const QString text = QGuiApplication::clipboard()->text();
        // The inputs first, on a line of their own, then the table as it pastes.
        const QString inputs = QStringLiteral("1 per 10000 per day \u00B1 1, design effect 1.0, 95% confidence\n");
        // This comes before the comparisons because they cut the text at `inputs.size()`, which is
        // the start of the table only if the prefix, line break included, is really there.
        QVERIFY2(text.startsWith(inputs), qPrintable(text.section(QLatin1Char('\n'), 0, 0)));
        QCOMPARE(text.mid(inputs.size()), report()->tableText(Table::Methods));
        const QStringList lines = text.mid(inputs.size()).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 14); // header, twelve figures, and the last line's end
        QVERIFY(lines[13].isEmpty());
        QCOMPARE(lines[0].split(QLatin1Char('\t')), kMethodsHeader);
        // Every figure row must have as many tabs as the header. That is also what lets
        // `columnsOf` keep the rows aligned.
        for (int row = 1; row < 13; ++row)
            QCOMPARE(lines[row].count(QLatin1Char('\t')), kMethodsHeader.size() - 1);
        // Read down a method's column, the figures as a method's row used to be.
        const QList<QStringList> columns = columnsOf(lines.mid(1, 12), kMethodsHeader.size());
        QCOMPARE(columns[0], kFigureNames);
        // The worked example, with chances as percentages with one decimal,
        // the analysis interval's column marked; the band's figures are sums
        // over the counts in SciPy at 0.8 and 1.2 times the expected count.
        QCOMPARE(columns[1].join(QLatin1Char('|')), QStringLiteral("38416|3.84|0\u20132.00|89.4%|2.1%|44.4%|51857|61981"
                                                                   "|80.7%|94.1%|58.5%|31.4%"));
        QCOMPARE(columns[2].join(QLatin1Char('|')), QStringLiteral("46373|4.64|0.414\u20132.41|94.3%|1.0%|50.6%|58671|"
                                                                   "64889|96.4%|96.9%|68.5%|34.8%"));
        QCOMPARE(columns[3].join(QLatin1Char('|')), QStringLiteral("50390|5.04|0.327\u20132.33|97.9%|0.6%|60.9%|64848|"
                                                                   "70955|96.0%|96.2%|78.0%|43.8%"));
        // The newer intervals, every figure but the interval and the N for
        // a chance: N, events, coverage, P(no event), chance, band.
        const QStringList newer[] = {{"43438", "4.34", "95.4%", "1.3%", "56.2%", "94.3%", "94.8%", "73.0%", "40.4%"},
                                     {"41509", "4.15", "95.8%", "1.6%", "59.9%", "94.3%", "92.8%", "75.9%", "44.4%"},
                                     {"50495", "5.05", "97.9%", "0.6%", "60.7%", "96.0%", "96.2%", "77.9%", "43.6%"}};
        // Column 0 holds the figure names and 1 to 3 the methods checked above, so `4 + method`
        // runs over mid-P exact, Jeffreys and Byar. The indices left out of the comparison are 2,
        // the interval, and 6 and 7, the N for an 80% and a 90% chance.
        for (int method = 0; method < 3; ++method) {
            const QStringList &fields = columns[4 + method];
            QCOMPARE((QStringList{fields[0], fields[1], fields[3], fields[4], fields[5], fields[8], fields[9],
                                  fields[10], fields[11]}),
                     newer[method]);
        }
    }

    // Every table's copy says what it answers: the inputs line the report
    // shows, alone on the first line, the table's header row next.
    void copiesStartWithTheInputs_data()
    {
        // The table travels as an int and is turned back with `Table(which)` in the test.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("inputs");
        QTest::newRow("methods at 95%") << int(Table::Methods) << "copyMethodsButton" << 95
                                        << "1 per 10000 per day \u00B1 1, design effect 1.0, 95% confidence";
        QTest::newRow("methods at 99%: the level follows")
            << int(Table::Methods) << "copyMethodsButton" << 99
            << "1 per 10000 per day \u00B1 1, design effect 1.0, 99% confidence";
        QTest::newRow("scenarios") << int(Table::Scenarios) << "copyScenariosButton" << 90
                                   << "1 per 10000 per day \u00B1 1, design effect 1.0, 90% confidence";
        QTest::newRow("assumed rates") << int(Table::Rates) << "copyRatesButton" << 95
                                       << "1 per 10000 per day \u00B1 1, design effect 1.0, 95% confidence";
    }

    void copiesStartWithTheInputs()
    {
        QFETCH(int, which);
        QFETCH(QString, button);
        QFETCH(int, level);
        QFETCH(QString, inputs);
        auto *levels = report()->findChild<QComboBox *>(QStringLiteral("levelCombo"));
        // The level is changed and settled before the copy, so that the inputs line and the table
        // are both for the new level when the button is clicked.
        levels->setCurrentIndex(levels->findText(QStringLiteral("%1%").arg(level)));
        QVERIFY(h_->settle());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        report()->findChild<QPushButton *>(button)->click();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines[0], inputs);
        // The copied line is held against the label as well as the expected text, so the window
        // and the clipboard cannot drift apart in wording.
        QCOMPARE(lines[0], report()->findChild<QLabel *>(QStringLiteral("inputsLine"))->text());
        // A tab would spread the line over several cells when it is pasted into a spreadsheet.
        QVERIFY(!lines[0].contains(QLatin1Char('\t')));
        // The rest pastes as the table: the header row, then rows as wide.
        const QStringList table = report()->tableText(Table(which)).split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(1), table);
        // The text ends with a line break, so the split leaves an empty last entry: more than two
        // entries means the header and at least one row of figures.
        QVERIFY(table.size() > 2);
        const qsizetype width = table[0].count(QLatin1Char('\t'));
        QVERIFY(width > 0);
        // `size() - 2` leaves out the header and that empty last entry, which has no tabs and
        // would fail the comparison.
        for (const QString &row : table.mid(1, table.size() - 2))
            QCOMPARE(row.count(QLatin1Char('\t')), width);
    }

    void scenarioTableAsText()
    {
        report()->findChild<QPushButton *>(QStringLiteral("copyScenariosButton"))->click();
        // Under the inputs line.
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 (QStringList{"\u00B1 error", "design effect", "normal N (person-days)", "score N (person-days)",
                              "exact N (person-days)", "mid-P exact N (person-days)", "Jeffreys N (person-days)",
                              "Byar N (person-days)", "normal N for 80% chance", "score N for 80% chance",
                              "exact N for 80% chance", "mid-P exact N for 80% chance", "Jeffreys N for 80% chance",
                              "Byar N for 80% chance"}));
        // Around ± 1 and design effect 1.0: errors 1 to 5, design effects 1.0, 1.5 and 2.0.
        QCOMPARE(lines.size(), 1 + 5 * 3);
        // The first eleven fields are the error, the design effect, the six methods' N, and the N
        // for an 80% chance by the normal, score and exact methods.
        QCOMPARE(
            lines[1].split(QLatin1Char('\t')).mid(0, 11),
            (QStringList{"1", "1.0", "38416", "46373", "50390", "43438", "41509", "50495", "51857", "58671", "64848"}));
        // The normal N is 1.96² × 10000 × D / e² = 38416 × 2D / (2e²)
        // rounded up, in whole numbers (4268.4 at ± 3 and 1.0 is 4269); the
        // window shows it rounded to nearest, 4268.
        for (int row = 1; row < lines.size(); ++row) {
            const QStringList fields = lines[row].split(QLatin1Char('\t'));
            // Design effects go in steps of one half, so twice the design effect is a whole
            // number, 3 for 1.5. With that the expected N needs no floating point, whose error
            // could push an exact quotient up to the next whole number.
            const qint64 e = fields[0].toLongLong(), twiceD = std::llround(2 * fields[1].toDouble());
            const qint64 numerator = 38416 * twiceD, denominator = 2 * e * e;
            // Adding the denominator less one makes the whole-number division round up. At ± 3 and
            // 1.0 it is (76832 + 17) / 18 = 4269; at ± 2 and 1.5 it is (115248 + 7) / 8 = 14406,
            // where the quotient is exact and stays as it is.
            QCOMPARE(fields[2].toLongLong(), (numerator + denominator - 1) / denominator);
            const qint64 window = calc::sampleSize(1, int(e), "10000", fields[1].toStdString());
            // Rounding up and rounding to nearest differ by one at most, and the rounded-up figure
            // is never the smaller: at ± 5 and 2.0 the quotient is 3073.28, so 3074 here and 3073
            // in the window.
            QVERIFY(fields[2].toLongLong() - window == 0 || fields[2].toLongLong() - window == 1);
        }
    }

    void csvFiles_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("rows");
        QTest::newRow("methods") << int(Table::Methods) << "day" << kMethodsHeader << 12;
        // A comma and quotes inside a field must survive the trip through the file and `parseCsv`.
        // The header lists two names here, as the test compares only as many columns as the data
        // row gives.
        QTest::newRow("methods, a unit with a comma and a quote")
            << int(Table::Methods) << "day, \"working\"" << QStringList{"figure", "normal"} << 12;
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
        // The table has to be brought up to date with the new unit before it is saved, since the
        // unit is part of the first figure's name.
        h_->settle();
        const QString path = dir_.filePath(QStringLiteral("table.csv"));
        QString error;
        QVERIFY2(report()->saveTableCsv(Table(which), path, &error), qPrintable(error));
        bool mark = false;
        const QString text = readFile(path, &mark);
        QVERIFY(mark);
        // The last record ends with a line break of its own, carriage return included, like a
        // record in the middle.
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        const QList<QStringList> parsed = reporttest::parseCsv(text);
        QCOMPARE(parsed.size(), 1 + rows);
        QCOMPARE(parsed[0].mid(0, header.size()), header);
        // A comma or quote written without quoting would split a field, and its record would then
        // differ in width from the header.
        for (const QStringList &row : parsed)
            QCOMPARE(row.size(), parsed[0].size());
        if (Table(which) == Table::Methods) {
            // The figures down the rows, as shown, each named on one line.
            QCOMPARE(parsed[1][0], QStringLiteral("N (person-%1s)").arg(unit));
            // `kFigureNames` is written for days, so with the other unit only the first name,
            // built from the unit above, is checked.
            if (unit == u"day")
                for (int row = 1; row <= rows; ++row)
                    QCOMPARE(parsed[row][0], kFigureNames[row - 1]);
            // Every figure in full: the worked example to its last given digit.
            // The interval's limits in full, an en dash between them.
            const QStringList normal{"normal", "38416", "3.8416",   "0\u20132", "0.894007", "0.0214592", "0.443552",
                                     "51857",  "61981", "0.807099", "0.941255", "0.584550", "0.314139"};
            QCOMPARE(parsed[0][1], normal[0]);
            QCOMPARE(parsed[3][1], normal[3]);
            for (int row = 1; row < normal.size(); ++row)
                if (row != 3)
                    QVERIFY2(reporttest::shows(normal[row], parsed[row][1].toDouble()), qPrintable(parsed[row][1]));
            QCOMPARE(parsed[0][3], QStringLiteral("exact (analysis)"));
            QCOMPARE(parsed[1][3], QStringLiteral("50390"));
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
            // The design effect changes fastest, three rows to each error, so ± 2 with the third
            // design effect is row 3 + 3 = 6, and ± 5 with the third is row 12 + 3 = 15. Here the
            // N is exact: 38416 × 2 / 4 = 19208.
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
        // The comparison above follows the constant wherever it goes; this one pins its value, so
        // a change of the exported size has to be made here too.
        QCOMPARE(image.size(), QSize(1200, 800));
        // Curves and text, not a blank sheet.
        QSet<QRgb> colours;
        // Every seventh pixel each way is enough to tell a drawing from an empty sheet: 172 × 115
        // samples in place of 960000 pixels.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 4);

        QVERIFY2(report()->savePlotPdf(pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The character after the name matters: a PDF also has a `/Type /Pages` object, the page
        // tree, which would match a search for `/Type /Page` alone.
        QVERIFY(bytes.contains("/Type /Page\n") || bytes.contains("/Type /Page\r") || bytes.contains("/Type /Page "));
        QVERIFY(bytes.contains("/Count 1"));
    }

    void unwritableFile_data()
    {
        // The word picks the save function in the test and also ends the file name, as in
        // `out.png`.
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
        // Starts as true, so that the test passes only when the save itself returns false.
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
        // The folder is new for each data row, so it must still be empty: neither the missing
        // folder nor a temporary file may have been made on the way to the failure.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The whole report as a file, in each form, planned for the chosen
    // target: a 90% chance here, the exact N for it read off the table.
    void wholeReport_data()
    {
        // `saveReport` is given only a path, so the ending of the name is what selects the form.
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF") << "report.pdf";
        QTest::newRow("HTML") << "report.html";
        QTest::newRow("ODT") << "report.odt";
    }

    void wholeReport()
    {
        QFETCH(QString, name);
        // Adds a folder, fixed when the test is built, to the places where Qt looks for plugins.
        // It comes before the first save; adding it again for the next data row changes nothing.
        QCoreApplication::addLibraryPath(QStringLiteral(VORNAQUIST_DOCUMENT_MODULE_DIR));
        child<QComboBox>("targetCombo")->setCurrentIndex(1);
        QCOMPARE(report()->target(), text::Target::Chance90);
        QVERIFY(h_->settle());
        // The row is looked up by its name, not its number, because the table gains a row of
        // effective events when the design effect is above 1.0. Method 2 is the exact one. The
        // same 70955 must then appear in the table, the plan line, the paragraph and the HTML
        // file.
        const QString n90 = h_->methodFigure(2, h_->figureRow(QStringLiteral("N for 90% chance")));
        QCOMPARE(n90, QStringLiteral("70955"));
        QVERIFY2(report()->planLine().startsWith(QStringLiteral("Plan for 70955 person-days")),
                 qPrintable(report()->planLine()));
        QVERIFY(report()->paragraph().contains(QStringLiteral("The study is to observe 70955 person-days")));

        const QString path = dir_.filePath(name);
        QString error;
        QVERIFY2(report()->saveReport(path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(u".pdf")) {
            QVERIFY(bytes.startsWith("%PDF-"));
        } else if (name.endsWith(u".odt")) {
            QVERIFY(bytes.startsWith("PK"));
            // An ODT file is a ZIP archive whose first entry, named `mimetype`, is stored
            // uncompressed. The entry's name is followed directly by its content, so the two read
            // as one run of bytes.
            QVERIFY(bytes.contains("mimetypeapplication/vnd.oasis.opendocument.text"));
        } else {
            const QString html = QString::fromUtf8(bytes);
            QVERIFY(html.contains(QStringLiteral("Plan for 70955 person-days")));
            QVERIFY(html.contains(QStringLiteral("1 per 10000 per day \u00B1 1, design effect 1.0, 95% interval, "
                                                 "exact analysis")));
            // The plot is drawn inside the page itself, as SVG markup.
            QVERIFY(html.contains(QStringLiteral("<svg ")));
        }
        // Unwritable: named, and nothing left behind.
        const QString nowhere = dir_.filePath(QStringLiteral("no such folder/") + name);
        // The shared folder may hold files of other tests, so only the path itself is checked
        // here, not that the folder is empty.
        QVERIFY(!report()->saveReport(nowhere, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
        QVERIFY(!QFile::exists(nowhere));
    }

    // Ctrl+P opens the print preview over the report; closing it prints nothing.
    void printFromTheKeyboard()
    {
        QCoreApplication::addLibraryPath(QStringLiteral(VORNAQUIST_DOCUMENT_MODULE_DIR));
        bool seen = false;
        // The timer is set before the key is pressed because the preview holds up the key press
        // until it is closed: the lambda runs in the dialog's own event loop, and `reject()` there
        // is what lets `keyClick` return.
        QTimer::singleShot(300, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == u"printPreview" && w->isVisible()) {
                    // Finding the dialog is not enough; it must also have the report as its
                    // parent. If no visible preview turns up, `seen` stays false and the check
                    // after the key press fails.
                    seen = w->parentWidget() == report();
                    static_cast<QDialog *>(w)->reject();
                }
        });
        report()->activateWindow();
        QTest::keyClick(report(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(seen);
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
            // The block closes the file, and so writes its contents out, before the folder is
            // locked.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        // Without write permission on the folder no entry can be created or renamed in it, while
        // files already there can still be read.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        const bool written = report()->saveTableCsv(Table::Methods, path, &error);
        // Write permission comes back before any check, as a failing check or a skip returns at
        // once and the temporary folder could then not be removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (written)
            QSKIP("this user may write into a read-only folder (root)");
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(readFile(path), QStringLiteral("old contents"));
        // The old file must be the only entry: a temporary file left beside it would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"table.csv"});
    }
};

int main(int argc, char *argv[])
{
    // The application object must exist before any widget is made. `qExec` returns zero only when
    // no test failed, and that becomes the exit status the test runner sees.
    Application app(argc, argv);
    ReportExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reportexport_test.moc"
