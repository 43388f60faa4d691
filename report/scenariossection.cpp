// Scenarios: the lists of errors (or person-times) and design effects, and
// the table computed from them a row per timer tick; the rate table
// follows on the same timer.
#include "report/planningreport.h"

#include "report/ratetablemodel.h"
#include "report/reporttext.h"
#include "report/reportwidgets.h"
#include "report/scenariolists.h"
#include "report/scenariotablemodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace reportwidgets;

namespace {

// The ± errors list centres on the error planned, a relative one's absolute
// twin made whole.
int errorsCentre(const calc::Plan &plan)
{
    // A small error rounds to 0, which is no valid entry, so the clamp lifts it: 20% of a rate of
    // 1 is 0.2, rounds to 0 and becomes 1. lround() takes halves away from zero, so 2.5 becomes 3.
    return std::clamp(int(std::lround(calc::errorValue(plan.inputs))), 1, calc::kPlanErrorMax);
}
} // namespace

// Makes the fields, labels and messages but does not place them; scenarioListRows() does, and
// needs them all to exist by then. The lists stay empty here until listsAroundInputs() fills them.
void PlanningReport::createScenarioLists(QWidget *content)
{
    m_errors = new QLineEdit(content);
    m_errors->setObjectName(QStringLiteral("errorsEdit"));
    m_errors->setAccessibleName(tr("Scenario errors"));
    // The limit is written as text here, unlike the one for person-times below, so it has to be
    // kept equal to calc::kPlanErrorMax by hand.
    m_errors->setAccessibleDescription(tr("Whole numbers from 1 to 500, separated by commas"));
    m_errors->setToolTip(m_errors->accessibleDescription());
    m_designEffects = new QLineEdit(content);
    m_designEffects->setObjectName(QStringLiteral("designEffectsEdit"));
    m_designEffects->setAccessibleName(tr("Scenario design effects"));
    m_designEffects->setAccessibleDescription(tr("Design effects from 1.0 to 9.5, separated by commas"));
    m_designEffects->setToolTip(m_designEffects->accessibleDescription());
    m_errorsMessage = makeText(QStringLiteral("errorsMessage"), tr("Errors message"), content);
    m_designEffectsMessage = makeText(QStringLiteral("designEffectsMessage"), tr("Design effects message"), content);
    // Hidden until setShownText() gives it a text, so an empty label is neither a Tab stop nor a
    // gap in the grid.
    m_errorsMessage->hide();
    m_designEffectsMessage->hide();
    m_resetLists = makeButton(QStringLiteral("resetListsButton"), tr("Around the &inputs"),
                              tr("Scenarios around the inputs"), content);
    m_resetLists->setToolTip(tr("Lists around the calculator's inputs again, following them from now on"));
    m_errorsLabel = new QLabel(tr("\u00B1 &errors:"), content);
    m_errorsLabel->setBuddy(m_errors);
    m_personTimes = makeEdit(QStringLiteral("personTimesEdit"), tr("Scenario person-times"),
                             tr("Whole numbers from 1 to %1, separated by commas").arg(calc::kPersonTimeMax), content);
    m_personTimesMessage = makeText(QStringLiteral("personTimesMessage"), tr("Person-times message"), content);
    m_personTimesMessage->hide();

    m_designEffectsLabel = new QLabel(tr("&Design effects:"), content);
    m_designEffectsLabel->setBuddy(m_designEffects);
}

// The model comes first because makeTable() attaches it. A view does not own its model, so the
// report is the model's parent while the widgets belong to content.
void PlanningReport::createScenarioTable(QWidget *content)
{
    m_scenarioModel = new ScenarioTableModel(this);
    m_scenarioTable = makeTable(QStringLiteral("scenarioTable"), tr("Scenarios"), m_scenarioModel, content);
    m_copyScenarios = makeButton(QStringLiteral("copyScenariosButton"), tr("Cop&y scenarios"),
                                 tr("Copy the scenario table"), content);
    m_saveScenarios = makeButton(QStringLiteral("saveScenariosButton"), tr("Save scenarios as CS&V\u2026"),
                                 tr("Save the scenario table as CSV"), content);
}

// The errors and the person-times share a place: one of them is shown.
QLayout *PlanningReport::scenarioListRows()
{
    auto *lists = new QGridLayout;
    lists->addWidget(m_errorsLabel, 0, 0);
    lists->addWidget(m_errors, 0, 1);
    lists->addWidget(m_errorsMessage, 1, 1);
    // These take the same cells as the errors field and its message. The grid allows that, but it
    // would draw them on top of each other if both were visible.
    lists->addWidget(m_personTimes, 0, 1);
    lists->addWidget(m_personTimesMessage, 1, 1);
    lists->addWidget(m_designEffectsLabel, 2, 0);
    lists->addWidget(m_designEffects, 2, 1);
    lists->addWidget(m_designEffectsMessage, 3, 1);
    // The alignment keeps the button at its natural width; without it the button would stretch
    // across the column.
    lists->addWidget(m_resetLists, 4, 1, Qt::AlignLeft);
    lists->setColumnStretch(1, 1);
    return lists;
}

// Sets the follow flags before anything else, since listsAroundInputs() skips a list whose flag is
// off. While details are pending the lists are not filled here: scheduleScenarios() then hands
// over to showDetails().
void PlanningReport::resetScenarioLists()
{
    m_errorsFollow = true;
    m_personTimesFollow = true;
    m_designEffectsFollow = true;
    if (hasPlan() && !m_detailsPending)
        listsAroundInputs();
    scheduleScenarios();
}

// Rewrites just the lists that follow the inputs; one whose flag is off keeps its text. An error
// of 4 puts "2, 3, 4, 6, 8" in the errors field, a person-time of 1000 puts "100, 250, 500, 1000,
// 2000, 5000, 10000" in the other. It computes nothing, so scheduleScenarios() has to follow.
void PlanningReport::listsAroundInputs()
{
    if (m_plan && m_errorsFollow)
        setListText(m_errors, scenariolists::listText(scenariolists::errorsAround(errorsCentre(*m_plan))));
    if (m_personTimePlan && m_personTimesFollow)
        setListText(m_personTimes,
                    scenariolists::listText(scenariolists::personTimesAround(m_personTimePlan->personTime)));
    if (m_designEffectsFollow)
        setListText(m_designEffects,
                    scenariolists::listText(scenariolists::designEffectsAround(m_inputs.designEffectText)));
}

void PlanningReport::scheduleScenarios()
{
    // Lists edited before the plan's details were shown: those first.
    if (m_detailsPending)
        return showDetails();
    // Starts over: rows already computed or still queued belong to earlier lists or inputs and
    // must not mix with the new ones.
    m_scenarioTimer.stop();
    m_pendingScenarios.clear();
    m_computedScenarios.clear();
    m_pendingRates.clear();
    m_computedRates.clear();
    const bool personTimeMode = m_mode == Mode::PersonTime;
    // Errors are widened to 64 bits so that one queue serves both modes. computeNextScenario()
    // narrows them again without loss, as readErrors() gives nothing above calc::kPlanErrorMax.
    QList<std::int64_t> values;
    if (personTimeMode) {
        const scenariolists::PersonTimes personTimes = scenariolists::readPersonTimes(m_personTimes->text());
        setShownText(m_personTimesMessage, scenariolists::message(personTimes));
        values = personTimes.values;
    } else {
        const scenariolists::Errors errors = scenariolists::readErrors(m_errors->text());
        setShownText(m_errorsMessage, scenariolists::message(errors));
        for (const int error : errors.values)
            values << error;
    }
    const scenariolists::DesignEffects designEffects = scenariolists::readDesignEffects(m_designEffects->text());
    setShownText(m_designEffectsMessage, scenariolists::message(designEffects));
    const scenariolists::RateFactors rates = scenariolists::readRateFactors(m_rates->text());
    // The message is blanked with person-times, where no rates are queued and a complaint about
    // that list would be beside the point.
    setShownText(m_ratesMessage, personTimeMode ? QString() : scenariolists::message(rates));
    // Left only after the messages are set, so a wrong entry is reported even while there is no
    // plan.
    if (!hasPlan())
        return;
    if (m_plan)
        m_pendingRates = rates.values;
    // What the timer ticks work from. Past the hasPlan() check one of the two plans has to be set,
    // as the person-time plan is dereferenced whenever m_plan is not there.
    m_scenarioMode = m_personTimePlan ? Mode::PersonTime : Mode::Error;
    m_scenarioBase = m_plan ? m_plan->inputs : m_personTimePlan->inputs;
    m_scenarioFollowUp = m_plan ? m_plan->followUp : m_personTimePlan->followUp;
    // Rows are grouped by value with the design effects inside: errors 2 and 4 with "1.0" and
    // "1.5" queue (2, 1.0), (2, 1.5), (4, 1.0), (4, 1.5). With 12 values at most in each list
    // there are never more than 144.
    for (const std::int64_t value : std::as_const(values))
        for (const QString &designEffect : designEffects.values)
            m_pendingScenarios.append({value, designEffect});
    // No tick would report an empty queue as finished, so it is done here; this empties the table
    // and disables its buttons.
    if (m_pendingScenarios.isEmpty())
        scenariosComputed();
    if (m_pendingRates.isEmpty())
        ratesComputed();
    if (!m_pendingScenarios.isEmpty() || !m_pendingRates.isEmpty())
        m_scenarioTimer.start();
}

// One timer tick does one piece of work, so the window can handle events between rows. Pending
// details come first, then the scenarios, then the rates. Five errors with three design effects
// and five rates take 15 ticks to fill the scenario table and five more for the rates.
void PlanningReport::computeNextScenario()
{
    if (m_detailsPending) {
        try {
            showDetails();
        } catch (...) {
            // As in setInputs: nothing of a failed update stays on show.
            showNoPlan(tr("No plan for these inputs: the report could not be computed."));
        }
        return;
    }
    if (m_pendingScenarios.isEmpty()) {
        if (!m_pendingRates.isEmpty()) {
            // Taken off the queue before it is planned, so a refused factor is not tried again on
            // the next tick.
            const QString factor = m_pendingRates.takeFirst();
            try {
                m_computedRates.append(RateTableModel::plan(m_scenarioBase, factor));
            } catch (const std::invalid_argument &) {
                // As with the scenarios: a factor the core refuses is left out.
            }
            // Checked outside the try block, so the rate table is completed even when the last
            // factor was refused.
            if (m_pendingRates.isEmpty())
                ratesComputed();
        }
        if (m_pendingRates.isEmpty())
            m_scenarioTimer.stop();
        return;
    }
    const auto [value, designEffect] = m_pendingScenarios.takeFirst();
    try {
        if (m_scenarioMode == Mode::PersonTime)
            m_computedScenarios.append(
                ScenarioTableModel::planPersonTime(m_scenarioBase, value, designEffect, m_scenarioFollowUp));
        else
            m_computedScenarios.append(
                ScenarioTableModel::plan(m_scenarioBase, int(value), designEffect, m_scenarioFollowUp));
    } catch (const std::invalid_argument &) {
        // The lists hold only values the core takes; a row it refuses is left out.
    }
    // The scenario table is shown as soon as its own rows are done; the timer runs on if rates are
    // still waiting.
    if (m_pendingScenarios.isEmpty()) {
        if (m_pendingRates.isEmpty())
            m_scenarioTimer.stop();
        scenariosComputed();
    }
}

void PlanningReport::scenariosComputed()
{
    // The columns follow m_scenarioMode, the mode the rows were computed in, not m_mode, which
    // says what the window is set to.
    m_scenarioModel->setRows(m_computedScenarios,
                             m_scenarioMode == Mode::PersonTime ? ScenarioTableModel::Kind::PersonTimes
                                                                : ScenarioTableModel::Kind::Errors,
                             unitCaption(), reporttext::rateCaption(m_inputs));
    // Judged by the rows computed, not those asked for: if each one was refused there is nothing
    // to copy or save.
    const bool any = !m_computedScenarios.isEmpty();
    m_copyScenarios->setEnabled(any);
    m_saveScenarios->setEnabled(any);
    // Comes after setRows(), and runs for an empty table too, so the plot is updated whenever the
    // rows change.
    updatePlot();
}
