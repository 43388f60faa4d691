// The whole report out of the window: the person-time it sizes the study
// for, print (Ctrl+P) and save (Ctrl+S) as PDF, HTML or ODT.
#include "report/planningreport.h"

#include "report/documentloader.h"
#include "report/reportwidgets.h"
#include "report/scenariolists.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

using namespace reportwidgets;

// Creates the target choice and the print and save controls. The combo and its label are not
// placed here; levelRow does that.
void PlanningReport::createDocumentActions()
{
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("targetCombo"));
    m_target->setAccessibleName(tr("Size the study for"));
    m_target->view()->setAccessibleName(tr("Targets for the study's size"));
    m_target->setToolTip(tr("The person-time the plan line and the paragraph commit to, by the analysis interval"));
    // The enum value travels as item data, so target() and setTarget() depend on neither the order
    // nor the wording of the items.
    for (const text::Target target : {text::Target::Chance80, text::Target::Chance90, text::Target::PlanningN})
        m_target->addItem(QString::fromStdString(text::targetChoice(target)), int(target));
    m_targetLabel = new QLabel(tr("Si&ze the study for:"), this);
    m_targetLabel->setBuddy(m_target);
    // Connected after the items are in, because the first item added to an empty combo becomes
    // current and would call refresh() during construction.
    connect(m_target, &QComboBox::currentIndexChanged, this, [this] { refresh(); });

    m_print = makeButton(QStringLiteral("printButton"), tr("Print\u2026"), tr("Print the whole report (Ctrl+P)"), this);
    m_saveReport = makeButton(QStringLiteral("saveReportButton"), tr("Save report\u2026"),
                              tr("Save the whole report as PDF, HTML or ODT (Ctrl+S)"), this);
    connect(m_print, &QPushButton::clicked, this, &PlanningReport::printReport);
    connect(m_saveReport, &QPushButton::clicked, this, &PlanningReport::saveReportAs);
    // The keys belong to actions on the report itself, so they work wherever in the window the
    // focus is.
    for (const auto &[keys, slot] : {std::pair{QKeySequence::Print, &PlanningReport::printReport},
                                     std::pair{QKeySequence::Save, &PlanningReport::saveReportAs}}) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    }
}

text::Target PlanningReport::target() const
{
    return text::Target(m_target->currentData().toInt());
}

void PlanningReport::setTarget(text::Target target)
{
    m_target->setCurrentIndex(m_target->findData(int(target)));
}

// Takes the plan and inputs from the members, but reads the scenario lists from their edits and
// the date from the clock at the moment of the call. Returns nothing without a plan, which the
// callers turn into a message.
std::optional<text::Document> PlanningReport::document() const
{
    if (!hasPlan())
        return std::nullopt;
    const std::string unit = m_inputs.unitText.toStdString();
    const std::string date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    text::ScenarioLists lists;
    for (const QString &value : scenariolists::readDesignEffects(m_designEffects->text()).values)
        lists.designEffects.push_back(value.toStdString());
    for (const QString &value : scenariolists::readRateFactors(m_rates->text()).values)
        lists.rateFactors.push_back(value.toStdString());
    // m_plan goes first; otherwise m_personTimePlan is dereferenced without a test, so hasPlan()
    // must mean that one of the two is set. The target counts for m_plan alone, as the other plan
    // starts from a given person-time.
    if (m_plan) {
        for (const int value : scenariolists::readErrors(m_errors->text()).values)
            lists.errors.push_back(value);
        return text::planDocument(*m_plan, unit, target(), date, lists);
    }
    for (const std::int64_t value : scenariolists::readPersonTimes(m_personTimes->text()).values)
        lists.personTimes.push_back(value);
    return text::planDocument(*m_personTimePlan, unit, date, lists);
}

// Shows no message itself: the reason goes to *error, which may be null when there is no plan, and
// saveReportAs displays it.
bool PlanningReport::saveReport(const QString &path, QString *error) const
{
    const std::optional<text::Document> doc = document();
    if (!doc) {
        if (error)
            *error = tr("There is no report to save for these inputs.");
        return false;
    }
    return documentloader::save(*doc, path, error);
}

void PlanningReport::printReport()
{
    const std::optional<text::Document> doc = document();
    if (!doc)
        return reportWriteFailure(tr("There is no report to print for these inputs."));
    // False means that the module was not found; the preview itself returns no result to report.
    if (QString error; !documentloader::print(*doc, this, &error))
        reportWriteFailure(error);
}

void PlanningReport::saveReportAs()
{
    // Asked before the dialog, so nobody picks a name for a report that does not exist.
    if (!hasPlan())
        return reportWriteFailure(tr("There is no report to save for these inputs."));
    // The order must match the suffixes below. With the HTML filter, "plan" becomes "plan.html"; a
    // filter that is not found gives -1, raised to 0, hence ".pdf". A name such as "plan.v2"
    // already has a suffix and is left alone.
    const QStringList filters{tr("PDF (*.pdf)"), tr("HTML (*.html *.htm)"), tr("OpenDocument text (*.odt)")};
    QString chosen;
    QString path = QFileDialog::getSaveFileName(this, tr("Save report"),
                                                QDir(m_lastDirectory).filePath(QStringLiteral("planning-report.pdf")),
                                                filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty())
        return;
    // Stored before the save, so the next dialog opens in this directory even if writing fails.
    m_lastDirectory = QFileInfo(path).absolutePath();
    // A name without a suffix takes the chosen form's.
    if (QFileInfo(path).suffix().isEmpty())
        path += std::array{QStringLiteral(".pdf"), QStringLiteral(".html"), QStringLiteral(".odt")}.at(
            std::size_t(std::max<qsizetype>(0, filters.indexOf(chosen))));
    if (QString error; !saveReport(path, &error))
        reportWriteFailure(error);
}
