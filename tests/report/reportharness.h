// What the report's tests share: the calculator window driven as a user
// would, its report opened from it, and readers for the report's figures.
#pragma once

#include "platform/editcombobox.h"
#include "window/VornaQuistCalc.h"
// The watcher takes QPointer from whoever includes it.
#include "messageboxwatcher.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "report/planningreport.h"
#include <QPointer>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace reporttest {

// True when `shown` is `exact` written with the digits it has, in plain or
// scientific form ("0.894007", "48.02", "3.74e-11").
inline bool shows(const QString &shown, double exact)
{
    bool ok = false;
    const double value = shown.toDouble(&ok);
    if (!ok)
        return false;
    const qsizetype e = shown.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    const QString mantissa = e < 0 ? shown : shown.left(e);
    const int exponent = e < 0 ? 0 : shown.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return std::abs(value - exact) <= 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
}

// A chance as the report is meant to write it: a percentage with one
// decimal, never rounded to 0 or 100 when it is neither.
inline QString percentText(double p)
{
    if (p > 0 && p < 0.0005)
        return QStringLiteral("< 0.1%");
    if (p < 1 && p >= 0.9995)
        return QStringLiteral("> 99.9%");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", p * 100);
    return QString::fromLatin1(text);
}

// Expected events with three significant digits, trailing zeros kept;
// whole numbers from 100 up.
inline QString eventsText(double value)
{
    char text[32];
    if (value >= 99.95)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%#.3g", value);
    return QString::fromLatin1(text);
}

// The fields of a CSV text (RFC 4180 quoting), line by line.
inline QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The calculator and its report, as a user meets them.
class Harness
{
public:
    Harness()
    {
        boxes = std::make_unique<MessageBoxWatcher>();
        form = std::make_unique<TfrmVornaQuist>();
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the calculator did not become active");
    }

    ~Harness()
    {
        form.reset();
        boxes.reset();
    }

    PlanningReport *open()
    {
        form->mnuPlanningReport->trigger();
        PlanningReport *report = form->planningReport();
        if (report && !QTest::qWaitForWindowExposed(report))
            qWarning("the report was not shown");
        settle();
        return report;
    }

    PlanningReport *report() const { return form->planningReport(); }

    // Waits until the scenario table has caught up with the inputs.
    bool settle() const
    {
        return !report() || QTest::qWaitFor([this] { return !report()->scenariosPending(); }, 20000);
    }

    QString n() const { return form->edtSampleSize->text(); }

    QString cell(PlanningReport::Table which, int row, int column) const
    {
        const QAbstractItemModel *model = report()->model(which);
        return model->data(model->index(row, column)).toString();
    }

    QVariant raw(PlanningReport::Table which, int row, int column) const
    {
        const QAbstractItemModel *model = report()->model(which);
        return model->data(model->index(row, column), Qt::UserRole);
    }

    QString header(PlanningReport::Table which, int section, Qt::Orientation orientation) const
    {
        return report()->model(which)->headerData(section, orientation).toString();
    }

    // The column whose header, on one line, is `name`; -1 when none is.
    int column(PlanningReport::Table which, const QString &name) const
    {
        const QAbstractItemModel *model = report()->model(which);
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' ')) == name)
                return c;
        return -1;
    }

    // The methods table stands methods in its columns and figures in its
    // rows: the figure of a method, by the figure's row.
    QString methodFigure(int method, int figureRow) const
    {
        return cell(PlanningReport::Table::Methods, figureRow, method);
    }

    QVariant methodRaw(int method, int figureRow) const
    {
        return raw(PlanningReport::Table::Methods, figureRow, method);
    }

    // A method's column header and a figure's row header, each on one line,
    // as a screen reader says them.
    QString methodHeader(int method) const
    {
        return header(PlanningReport::Table::Methods, method, Qt::Horizontal)
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    QString figureHeader(int figureRow) const
    {
        return header(PlanningReport::Table::Methods, figureRow, Qt::Vertical)
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    // The row of the figure whose header, on one line, is `name`; -1 when
    // none is.
    int figureRow(const QString &name) const
    {
        const QAbstractItemModel *model = report()->model(PlanningReport::Table::Methods);
        for (int r = 0; r < model->rowCount(); ++r)
            if (figureHeader(r) == name)
                return r;
        return -1;
    }

    // Sets the inputs through the calculator's own controls.
    void setInputs(int events, const QString &denominator, int error, int designEffectSteps,
                   const QString &unit = QStringLiteral("day"))
    {
        form->spnEvents->setValue(events);
        form->spnError->setValue(error);
        form->cboDenominator->setEditText(denominator);
        form->cboUnitTime->setEditText(unit);
        for (int i = 0; i < designEffectSteps; ++i)
            QTest::mouseClick(form->SpnBtnDEF->upHalf(), Qt::LeftButton);
        settle();
    }

    // The report's child of that object name; a missing one ends the test.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = report()->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no %s in the report", name);
        return widget;
    }

    std::unique_ptr<MessageBoxWatcher> boxes;
    std::unique_ptr<TfrmVornaQuist> form;
};

// A test of the open report: each test function meets a new calculator
// with its report open, and must leave no message box behind.
class OpenReportTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<Harness> h_;

    PlanningReport *report() const { return h_->report(); }
    template <typename T>
    T *child(const char *name) const
    {
        return h_->child<T>(name);
    }

protected slots:
    void init()
    {
        h_ = std::make_unique<Harness>();
        QVERIFY(h_->open());
    }

    void cleanup()
    {
        QVERIFY2(h_->boxes->seen().empty(), "an unexpected message box was shown");
        h_.reset();
    }
};

} // namespace reporttest
