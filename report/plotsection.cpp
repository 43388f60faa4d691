// The plot of the scenarios: N against the ± error, or the ± error against
// the person-time, and its files.
#include "report/planningreport.h"

#include "report/reporttext.h"
#include "report/reportwidgets.h"
#include "report/scenariotablemodel.h"

#include "platform/planplot.h"

#include "calc/samplesize.h"

#include <QLabel>
#include <QPushButton>

using namespace reportwidgets;

namespace {

// Compared as the planner reads them, not as written.
bool sameDesignEffect(const QString &a, const QString &b)
{
    // Two spellings of one value match when the planner reads them alike. planningDesignEffect
    // throws std::invalid_argument for a text it refuses and nothing is caught here, so both texts
    // must already be ones the planner takes.
    return calc::planningDesignEffect(a.toStdString()) == calc::planningDesignEffect(b.toStdString());
}
// The curves are drawn at the calculator's design effect when the list
// holds it, else at the list's first.
QString plottedDesignEffect(const QList<ScenarioRow> &rows, const QString &inputsDesignEffect)
{
    // Needs a non-empty list, since first() is read before the loop; updatePlot turns an empty
    // list away earlier. The row's own spelling is returned, not the calculator's, so that callers
    // can pick rows with a plain text comparison. With rows at 1.0 and 1.5 and the calculator at
    // 1.50, the result is "1.5", provided the planner reads both as one value.
    QString designEffect = rows.first().designEffect;
    for (const ScenarioRow &row : rows)
        if (sameDesignEffect(row.designEffect, inputsDesignEffect))
            designEffect = row.designEffect;
    return designEffect;
}
} // namespace

void PlanningReport::createPlotSection(QWidget *content)
{
    m_plot = new PlanPlot(content);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setAccessibleName(tr("Plot of N against the \u00B1 error"));
    // Set once here for both kinds of plot: neither updatePlot nor updatePersonTimePlot changes
    // the scale of the vertical axis.
    m_plot->setLogY(true);
    m_plotCaption = new QLabel(content);
    m_plotCaption->setObjectName(QStringLiteral("plotCaption"));
    m_plotCaption->setWordWrap(true);
    m_savePng =
        makeButton(QStringLiteral("savePngButton"), tr("Save plot as &PNG\u2026"), tr("Save the plot as PNG"), content);
    m_savePdf =
        makeButton(QStringLiteral("savePdfButton"), tr("Save plot as PD&F\u2026"), tr("Save the plot as PDF"), content);
}

void PlanningReport::updatePlot()
{
    // The order of these checks matters. The plan test and the empty test come first because the
    // code below dereferences the plan and reads the first row; the person-time test comes next
    // because m_plan is read only on the path after it.
    const QList<ScenarioRow> &rows = m_scenarioModel->rows();
    if (!hasPlan() || rows.isEmpty())
        return showNoPlot();
    if (m_personTimePlan)
        return updatePersonTimePlot();

    const QString designEffect = plottedDesignEffect(rows, m_inputs.designEffectText);
    QList<PlanPlot::Series> series;
    // One empty curve for each method, in the order of calc::kMethods, so that curve i, style i
    // and element i of a row's n all belong to the same method. Changing the order here would put
    // figures under the wrong label.
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        series.append({reporttext::methodLabel(calc::kMethods[i]), {}, int(i)});
    // The curve for the 80% chance goes after the methods' curves, so its index and its style
    // number both equal the number of methods.
    const int n80Series = int(calc::kMethods.size());
    series.append({tr("normal, N for 80% chance"), {}, n80Series});
    for (const ScenarioRow &row : rows) {
        // Compared as text on purpose: designEffect is copied from one of these rows. Rows with
        // another spelling of the same value are left out, so a list holding both 1.5 and 1.50
        // doesn't put the same points on a curve twice.
        if (row.designEffect != designEffect)
            continue;
        for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
            series[qsizetype(i)].points.append(QPointF(row.error, double(row.n[i])));
        // Only element 0 of n80 is drawn, under a label that names the normal method, so that
        // element has to stay the normal method's.
        series[n80Series].points.append(QPointF(row.error, double(row.n80[0])));
    }
    m_plot->setSeries(series);

    // The titles show the denominator as the calculator reads it, not as typed, so they agree with
    // the figures plotted.
    const QString denominator = QString::number(reporttext::denominatorValue(m_inputs.denominatorText));
    // "logarithmic" is in the caption: the N axis's title must fit beside a
    // plot as narrow as the room beside the calculator.
    m_plot->setAxisTitles(tr("\u00B1 error (events per %1 per %2)").arg(denominator, m_inputs.unitText),
                          tr("N (%1)").arg(unitCaption()));
    // May be null when the plan holds no entry for the normal method; the condition below tests it
    // before its N is used.
    const calc::MethodPlan *normal = calc::methodPlan(*m_plan, calc::Method::Normal);
    const double error = calc::errorValue(m_plan->inputs);
    // The marker stands for the calculator's own inputs, so it is shown only when the curves are
    // at the calculator's design effect; at another one it would not belong to them. The else
    // branch matters too: without it a marker from an earlier update could stay on the plot.
    if (normal && sameDesignEffect(designEffect, m_inputs.designEffectText))
        m_plot->setMarker(
            QPointF(error, double(normal->n)),
            tr("these inputs: \u00B1 %1, normal N %2").arg(QString::number(error, 'g', 6)).arg(normal->n));
    else
        m_plot->setMarker(std::nullopt);

    const QString caption =
        tr("At design effect %1 and %2% confidence, N on a logarithmic scale; the scenario table lists the same "
           "figures for every design effect.")
            .arg(designEffect)
            .arg(level());
    // The caption is repeated at the end of the accessible description, so a screen reader's user
    // gets the design effect and the confidence level along with the list of curves.
    showPlotCaption(caption, tr("N by the normal, score, exact, mid-P exact, Jeffreys and Byar methods, and N for an "
                                "80% chance of meeting the precision by the "
                                "normal method, "
                                "against the \u00B1 error, on a logarithmic N axis. %1")
                                 .arg(caption));
}

void PlanningReport::showNoPlot()
{
    // The missing plan is named before the empty list, because without a plan the lists are not
    // what stops the plot. With a plan, the text asks for person-times or for errors, depending on
    // which kind of plan is held.
    m_plot->clear();
    m_plot->setPlaceholderText(!hasPlan() ? tr("No plot for these inputs")
                               : m_personTimePlan
                                   ? tr("No scenarios to plot: give at least one person-time and one design "
                                        "effect.")
                                   : tr("No scenarios to plot: give at least one \u00B1 error and one "
                                        "design effect."));
    m_plot->setAccessibleDescription(m_plot->placeholderText());
    m_plotCaption->clear();
    // With the plot cleared there is nothing to save; showPlotCaption turns both buttons on again.
    m_savePng->setEnabled(false);
    m_savePdf->setEnabled(false);
}

void PlanningReport::showPlotCaption(const QString &caption, const QString &description)
{
    // Both update functions end here once the curves are set. A new path that draws a plot has to
    // do the same, or the buttons stay disabled after an earlier showNoPlot.
    m_plotCaption->setText(caption);
    m_plot->setAccessibleDescription(description);
    m_savePng->setEnabled(true);
    m_savePdf->setEnabled(true);
}

void PlanningReport::updatePersonTimePlot()
{
    // Called from updatePlot after its checks, and relies on them: the list has rows and
    // m_personTimePlan is set. The axes change roles against the other plot, with person-time
    // across and the error upwards.
    const QList<ScenarioRow> &rows = m_scenarioModel->rows();
    const QString designEffect = plottedDesignEffect(rows, m_inputs.designEffectText);
    QList<PlanPlot::Series> series;
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        series.append({reporttext::methodLabel(calc::kMethods[i]), {}, int(i)});
    for (const ScenarioRow &row : rows) {
        if (row.designEffect != designEffect)
            continue;
        for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
            series[qsizetype(i)].points.append(QPointF(double(row.personTime), row.errors[i]));
    }
    m_plot->setSeries(series);
    const QString unit = unitCaption();
    m_plot->setAxisTitles(tr("person-time (%1)").arg(unit),
                          tr("\u00B1 error (%1)").arg(reporttext::rateCaption(m_inputs)));
    const std::int64_t t = m_personTimePlan->personTime;
    // Element 0 is labelled as the normal method in the marker's text below, so it must stay that
    // method's entry.
    const double error = m_personTimePlan->methods[0].error;
    if (sameDesignEffect(designEffect, m_inputs.designEffectText))
        m_plot->setMarker(QPointF(double(t), error),
                          tr("%1 %2: normal \u00B1 %3").arg(reporttext::personTime(t), unit, reporttext::error(error)));
    else
        m_plot->setMarker(std::nullopt);

    const QString caption =
        tr("At design effect %1 and %2% confidence, both axes logarithmic; the scenario table lists the same "
           "figures for every design effect.")
            .arg(designEffect)
            .arg(level());
    showPlotCaption(caption, tr("The \u00B1 error by the normal, score, exact, mid-P exact, Jeffreys and Byar "
                                "methods against the "
                                "person-time. %1")
                                 .arg(caption));
}

bool PlanningReport::savePlotPng(const QString &path, QString *error) const
{
    return m_plot->savePng(path, kPngSize, error);
}

bool PlanningReport::savePlotPdf(const QString &path, QString *error) const
{
    return m_plot->savePdf(path, error);
}

void PlanningReport::savePlotPngAs()
{
    const QString path = askSavePath(tr("Save plot as PNG"), QStringLiteral("planning-plot.png"),
                                     tr("PNG images (*.png);;All files (*)"));
    // An empty path means no file was chosen, so this ends quietly and reports no failure.
    if (path.isEmpty())
        return;
    // The message is declared in the condition so that it is still alive in the body, where a
    // failed save hands it on to be shown.
    if (QString error; !savePlotPng(suffixed(path, QStringLiteral("png")), &error))
        reportWriteFailure(error);
}

void PlanningReport::savePlotPdfAs()
{
    const QString path = askSavePath(tr("Save plot as PDF"), QStringLiteral("planning-plot.pdf"),
                                     tr("PDF documents (*.pdf);;All files (*)"));
    if (path.isEmpty())
        return;
    // The PDF goes through the same steps as the PNG above; only the suffix and the writer differ.
    if (QString error; !savePlotPdf(suffixed(path, QStringLiteral("pdf")), &error))
        reportWriteFailure(error);
}
