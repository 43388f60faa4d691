// The report as a filed document: the PDF (through poppler's pdftotext),
// the HTML and the ODT (a zip whose content.xml holds the text) say the
// paragraph and the figures; a file that cannot be written is named; the
// print preview opens and closes.
#include "report/reportdocument.h"

#include "text/document.h"

#include "calc/planning.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// 5 per 1000 per year ± 2, design effect 2.0, a follow-up of 1 year with
// 10% lost: the second worked example.
text::Document workedExample()
{
    calc::PlanInputs in;
    in.events = 5;
    in.denominator = 1000;
    in.error = 2;
    in.designEffect = "2.0";
    const calc::Plan plan = calc::plan(in, calc::FollowUp{"1", "0.10"});
    return text::planDocument(plan, "year", text::Target::Chance80, "2026-12-18");
}

// Words as a reader finds them, whatever the line breaks and ligatures of
// a layout: letters and digits only.
QString squeezed(QString text)
{
    // NFKC: a PDF's ligatures ("ﬁ") read as their letters.
    text = text.normalized(QString::NormalizationForm_KC);
    return text.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ReportDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void formsSayTheParagraphAndTheFigures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF") << "report.pdf";
        QTest::newRow("HTML") << "report.html";
        QTest::newRow("ODT") << "report.odt";
    }

    void formsSayTheParagraphAndTheFigures()
    {
        QFETCH(QString, name);
        const text::Document document = workedExample();
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        QVERIFY2(reportdocument::save(document, path, reportdocument::formForPath(path), &error), qPrintable(error));

        QString shown;
        switch (reportdocument::formForPath(path)) {
        case reportdocument::Form::Pdf:
            QVERIFY(QFile(path).open(QIODevice::ReadOnly));
            shown = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
            break;
        case reportdocument::Form::Html: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            shown = QString::fromUtf8(file.readAll());
            QVERIFY(shown.contains(QStringLiteral("<svg ")));
            break;
        }
        case reportdocument::Form::Odt:
            shown = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
            QVERIFY(run(QStringLiteral("unzip"), {QStringLiteral("-l"), path}).contains(QStringLiteral("Pictures/")));
            break;
        }
        // HTML and the ODT's XML: their text without the markup.
        const QString text = squeezed(shown.remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        // The paragraph, whole, and the figures of the worked example (N for
        // an 80% chance by the exact interval, and its persons).
        QVERIFY2(text.contains(squeezed(QString::fromStdString(document.paragraph.body))), qPrintable(shown.left(400)));
        for (const char *words : {"12149", "13499", "Plan for 12149 person-years", "Kish L. Survey sampling",
                                  "Definitions", "References", "VornaQuist"})
            QVERIFY2(text.contains(squeezed(QString::fromUtf8(words))), words);
    }

    void unwritableFileIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/folder/plan.pdf"));
        QString error;
        QVERIFY(!reportdocument::save(workedExample(), path, reportdocument::Form::Pdf, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    void printPreviewOpensAndCloses()
    {
        bool seen = false;
        QTimer::singleShot(200, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == u"printPreview" && w->isVisible()) {
                    seen = true;
                    static_cast<QDialog *>(w)->reject();
                }
        });
        reportdocument::printWithPreview(workedExample(), nullptr);
        QVERIFY(seen);
    }
};

QTEST_MAIN(ReportDocumentTest)
#include "reportdocument_test.moc"
