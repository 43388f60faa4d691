// The report's top: the inputs line, the plan to use, the question asked,
// the level, the analysis interval, the follow-up and the rate band.
#include "report/planningreport.h"

#include "report/reportinputs.h"
#include "report/reporttext.h"
#include "report/reportwidgets.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace reportwidgets;

// Creates the text lines without placing them. Those that depend on a result or a notice start
// hidden; the inputs line is filled by showInputsLine.
void PlanningReport::createInputsLines(QWidget *content)
{
    m_inputsLine = makeText(QStringLiteral("inputsLine"), tr("Inputs"), content);
    m_planLine = makeText(QStringLiteral("planLine"), tr("Plan for"), content);
    // Changing a copy of the widget's own font keeps its family and size.
    QFont bold = m_planLine->font();
    bold.setBold(true);
    m_planLine->setFont(bold);
    m_planLine->hide();
    m_denominatorNotice = makeText(QStringLiteral("denominatorNotice"), tr("Denominator"), content);
    m_status = makeText(QStringLiteral("planStatus"), tr("No plan"), content);
    m_denominatorNotice->hide();
    m_status->hide();
}

void PlanningReport::createLevelChoice(QWidget *content)
{
    m_level = new QComboBox(content);
    m_level->setObjectName(QStringLiteral("levelCombo"));
    m_level->setAccessibleName(tr("Confidence level"));
    m_level->view()->setAccessibleName(tr("Confidence levels"));
    // The bare number is the item data, so level() never has to parse "95%".
    for (const int level : calc::kLevels)
        m_level->addItem(QStringLiteral("%1%").arg(level), level);
    // 95 must be among calc::kLevels: otherwise findData gives -1, nothing is selected and level()
    // returns 0.
    m_level->setCurrentIndex(m_level->findData(95));
    m_levelLabel = new QLabel(tr("Confidence &level:"), content);
    m_levelLabel->setBuddy(m_level);
}

void PlanningReport::createAnalysisChoice(QWidget *content)
{
    m_analysis = new QComboBox(content);
    m_analysis->setObjectName(QStringLiteral("analysisCombo"));
    m_analysis->setAccessibleName(tr("Analysis interval"));
    m_analysis->view()->setAccessibleName(tr("Analysis intervals"));
    m_analysis->setToolTip(tr("The interval the study's analysis will use, as its protocol names it"));
    for (const calc::Method method : calc::kMethods)
        m_analysis->addItem(reporttext::methodLabel(method), int(method));
    // Taken from a default PlanInputs, so the first choice shown follows the calculation's own
    // default.
    m_analysis->setCurrentIndex(m_analysis->findData(int(calc::PlanInputs().analysis)));
    m_analysisLabel = new QLabel(tr("&Analysis interval:"), content);
    m_analysisLabel->setBuddy(m_analysis);
}

void PlanningReport::createQuestionChoice(QWidget *content)
{
    m_modeError = new QRadioButton(tr("I need this \u00B1 error"), content);
    m_modeError->setObjectName(QStringLiteral("modeErrorRadio"));
    m_modeError->setAccessibleDescription(tr("The person-time each method needs for the calculator's \u00B1 error"));
    m_modeRelative = new QRadioButton(tr("I need a \u00B1 error relative to the rate, e&xpressed in %:"), content);
    m_modeRelative->setObjectName(QStringLiteral("modeRelativeRadio"));
    m_modeRelative->setAccessibleDescription(
        tr("The person-time each method needs for a \u00B1 error given as a percentage of the rate"));
    m_relativeError = makeEdit(QStringLiteral("relativeErrorEdit"), tr("\u00B1 error, percent of the rate"),
                               tr("A percentage from 0.1 to below 1000, e.g. 20"), content);
    // Matches the question checked below, which needs neither this field nor the person-time.
    m_relativeError->setEnabled(false);
    m_relativeUnit = new QLabel(tr("% of the rate"), content);
    m_relativeUnit->setObjectName(QStringLiteral("relativeErrorUnit"));
    m_modePersonTime = new QRadioButton(tr("I can o&bserve this person-time:"), content);
    m_modePersonTime->setObjectName(QStringLiteral("modePersonTimeRadio"));
    m_modePersonTime->setAccessibleDescription(tr("The \u00B1 error each method gives for a person-time"));
    // The group makes the three exclusive among themselves, whatever other radio buttons share
    // their parent.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_modeError);
    modes->addButton(m_modeRelative);
    modes->addButton(m_modePersonTime);
    m_modeError->setChecked(true);
    // The hint takes its upper limit from the calculation's constant, so the two cannot drift
    // apart.
    m_personTime = makeEdit(QStringLiteral("personTimeEdit"), tr("Person-time to observe"),
                            tr("A whole number from 1 to %1").arg(calc::kPersonTimeMax), content);
    m_personTime->setEnabled(false);
    m_personTimeUnit = new QLabel(content);
    m_personTimeUnit->setObjectName(QStringLiteral("personTimeUnit"));
}

void PlanningReport::createFollowUpRows(QWidget *content)
{
    // Empty is a valid entry here and in the loss field; the placeholders "none" and "0" say how
    // each is read.
    m_followUp = makeEdit(QStringLiteral("followUpEdit"), tr("Mean follow-up per person"),
                          tr("In the unit of time, e.g. 2.5; empty for no persons"), content);
    m_followUp->setPlaceholderText(tr("none"));
    // Left without text, as the unit can change; showInputsLine fills it.
    m_followUpUnit = new QLabel(content);
    m_followUpUnit->setObjectName(QStringLiteral("followUpUnit"));
    m_loss = makeEdit(QStringLiteral("lossEdit"), tr("Share lost to follow-up, percent"),
                      tr("A percentage from 0 to below 100, e.g. 10; empty for none"), content);
    m_loss->setPlaceholderText(QStringLiteral("0"));
    m_followUpMessage = makeText(QStringLiteral("followUpMessage"), tr("Follow-up message"), content);
    m_followUpMessage->hide();
    m_followUpLabel = new QLabel(tr("Mean follo&w-up per person:"), content);
    m_followUpLabel->setBuddy(m_followUp);
    m_lossLabel = new QLabel(tr("Lost to follow-&up:"), content);
    m_lossLabel->setBuddy(m_loss);

    m_band = makeEdit(QStringLiteral("rateBandEdit"), tr("Rate band, as multiples of the assumed rate"),
                      tr("Two factors above 0 up to 10, separated by a comma: the coverage and the chance of meeting "
                         "the precision are also shown if the true rate is either multiple of the one assumed"),
                      content);
    // The default factors are kept as strings and joined with a comma, the form the field asks the
    // user for.
    m_band->setText(QStringLiteral("%1, %2").arg(QString::fromStdString(calc::PlanInputs().rateBand[0]),
                                                 QString::fromStdString(calc::PlanInputs().rateBand[1])));
    m_bandLabel = new QLabel(tr("Rate band to chec&k (\u00D7 the rate):"), content);
    m_bandLabel->setBuddy(m_band);
    m_bandMessage = makeText(QStringLiteral("rateBandMessage"), tr("Rate band message"), content);
    m_bandMessage->hide();
}

// One choice a line and the person-time under its own, indented: the
// report may be no wider than the room beside the calculator.
QLayout *PlanningReport::modeRows()
{
    // Needs the widgets from createQuestionChoice. The layout is returned without a parent, so the
    // caller has to install it or add it to another.
    auto *rows = new QVBoxLayout;
    rows->setSpacing(2);
    // The radio indicator plus its gap to the label, as the style measures them, so a field starts
    // under the text of its choice: 16 and 6 pixels would indent it by 22.
    const int indent =
        m_modePersonTime->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, m_modePersonTime)
        + m_modePersonTime->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, m_modePersonTime);
    rows->addWidget(m_modeError);
    rows->addWidget(m_modeRelative);
    auto *relativeRow = new QHBoxLayout;
    relativeRow->addSpacing(indent);
    relativeRow->addWidget(m_relativeError);
    relativeRow->addWidget(m_relativeUnit);
    relativeRow->addStretch();
    rows->addLayout(relativeRow);
    // Room for seven digits in the edit's own font, plus 16 pixels: at 8 pixels a digit, 56 + 16 =
    // 72. It is a maximum, so a narrow window can still shrink the field.
    m_relativeError->setMaximumWidth(m_relativeError->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    rows->addWidget(m_modePersonTime);
    auto *personTimeRow = new QHBoxLayout;
    personTimeRow->addSpacing(indent);
    personTimeRow->addWidget(m_personTime);
    personTimeRow->addWidget(m_personTimeUnit);
    personTimeRow->addStretch();
    rows->addLayout(personTimeRow);
    m_personTime->setMaximumWidth(m_personTime->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000"))
                                  + 16);
    return rows;
}

// Places the level and analysis choices, and the target choice made by createDocumentActions, so
// all three creating methods must have run first.
QLayout *PlanningReport::levelRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(m_levelLabel);
    row->addWidget(m_level);
    row->addSpacing(12);
    row->addWidget(m_analysisLabel);
    row->addWidget(m_analysis);
    row->addStretch();
    // The target under them: its choices are long.
    auto *rows = new QVBoxLayout;
    rows->addLayout(row);
    auto *targetRow = new QHBoxLayout;
    // The label and combo were created as children of the report; the layout moves them to the
    // widget it is installed on.
    targetRow->addWidget(m_targetLabel);
    targetRow->addWidget(m_target);
    targetRow->addStretch();
    rows->addLayout(targetRow);
    return rows;
}

QLayout *PlanningReport::followUpRows(QWidget *content)
{
    // One width for follow-up and loss keeps the two fields even; the band holds two factors and
    // gets twice as much.
    const int shortEdit = m_followUp->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 16;
    m_followUp->setMaximumWidth(shortEdit);
    m_loss->setMaximumWidth(shortEdit);
    auto *rows = new QGridLayout;
    rows->addWidget(m_followUpLabel, 0, 0);
    rows->addWidget(m_followUp, 0, 1);
    rows->addWidget(m_followUpUnit, 0, 2);
    rows->addWidget(m_lossLabel, 1, 0);
    rows->addWidget(m_loss, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("%"), content), 1, 2);
    m_band->setMaximumWidth(shortEdit * 2);
    rows->addWidget(m_bandLabel, 2, 0);
    // Spans the field and unit columns, since the band has no unit label.
    rows->addWidget(m_band, 2, 1, 1, 2);
    rows->addWidget(m_bandMessage, 3, 0, 1, 4);
    // The last column has no field of its own and takes the spare width, which keeps the others
    // together at the left.
    rows->setColumnStretch(3, 1);
    return rows;
}

int PlanningReport::level() const
{
    return m_level->currentData().toInt();
}

calc::Method PlanningReport::analysis() const
{
    // The cast is sound because createAnalysisChoice stores each method's int as item data.
    return calc::Method(m_analysis->currentData().toInt());
}

// Switches between asking for a person-time and asking for an error. Choosing the current mode
// again returns early, without a refresh.
void PlanningReport::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The person-time starts at the normal N of the error the user had.
    if (mode == Mode::PersonTime && m_personTime->text().trimmed().isEmpty() && m_plan) {
        // Silences the field's signals while it is filled, as the refresh() below covers the
        // change. The filling comes before that refresh because it reads the plan held from before
        // the switch.
        const QSignalBlocker quiet(m_personTime);
        // A plan without a normal entry leaves the field empty. An n of 0 is raised to 1, the
        // lowest person-time the field's hint allows.
        if (const calc::MethodPlan *normal = calc::methodPlan(*m_plan, calc::Method::Normal))
            m_personTime->setText(reporttext::personTime(std::max<std::int64_t>(normal->n, 1)));
    }
    showModeControls();
    refresh();
}

// Handles the relative question going on or off. It is not a mode of its own, so turning it on may
// also have to leave the person-time mode.
void PlanningReport::relativeChosen(bool on)
{
    m_relative = on;
    // Turns the absolute error into a percentage once, and only into an empty field, so a typed
    // value survives. Error 3 on 7 events gives 42.857, written as "42.86". Zero events would
    // divide by zero, and a result outside the field's range is not offered.
    if (on && m_relativeError->text().trimmed().isEmpty() && m_inputs.events > 0)
        if (const double percent = 100.0 * m_inputs.error / m_inputs.events; percent >= 0.1 && percent < 1000) {
            const QSignalBlocker quiet(m_relativeError);
            m_relativeError->setText(QString::number(percent, 'g', 4));
        }
    // setMode updates the controls and refreshes, so returning with it avoids doing both twice.
    if (on && m_mode == Mode::PersonTime)
        return setMode(Mode::Error);
    // Off on the way to the person-time: that choice refreshes.
    if (!on && m_modePersonTime->isChecked())
        return;
    showModeControls();
    refresh();
}

QString PlanningReport::relativeErrorText() const
{
    // Empty for the absolute question even if the field still holds text, so a percentage left
    // over from before is not reported as in use.
    return m_relative ? m_relativeError->text().trimmed() : QString();
}

// The inputs as the report reads them, with the units of its fields.
void PlanningReport::showInputsLine()
{
    const bool personTimeMode = m_mode == Mode::PersonTime;
    const QString unit = unitCaption();
    m_personTimeUnit->setText(unit);
    // The plural is the unit plus "s": "year" gives "years".
    m_followUpUnit->setText(m_inputs.unitText + QLatin1Char('s'));
    // The first call fills %1 to %6 and leaves %7 for the level. The person-time is shown as typed
    // apart from outer spaces, and an empty field reads as "no".
    if (personTimeMode)
        m_inputsLine->setText(
            tr("%1 per %2 per %3, design effect %4, observed over %5 %6, %7% confidence")
                .arg(QString::number(m_inputs.events),
                     QString::number(reporttext::denominatorValue(m_inputs.denominatorText)), m_inputs.unitText,
                     m_inputs.designEffectText,
                     m_personTime->text().trimmed().isEmpty() ? tr("no") : m_personTime->text().trimmed(), unit)
                .arg(level()));
    else
        m_inputsLine->setText(
            tr("%1, %2% confidence").arg(reporttext::inputsLine(m_inputs, relativeErrorText())).arg(level()));
    // Depends on the denominator's text alone, so it is updated in both modes.
    setShownText(m_denominatorNotice, reporttext::denominatorNotice(m_inputs.denominatorText));
}

// States the answer for the chosen analysis interval. The result is empty when there is no plan,
// or when a person-time plan has no entry for that method.
QString PlanningReport::planLine() const
{
    const QString method = reporttext::methodLabel(analysis());
    if (m_plan)
        return QString::fromStdString(text::answerLine(*m_plan, m_inputs.unitText.toStdString(), target()));
    if (m_personTimePlan)
        for (const calc::MethodPrecision &precision : m_personTimePlan->methods)
            if (precision.method == analysis())
                return tr("%1 %2 give the %3 interval a \u00B1 error of %4 %5.")
                    .arg(reporttext::personTime(m_personTimePlan->personTime), unitCaption(), method,
                         reporttext::error(precision.error), reporttext::rateCaption(m_inputs));
    return {};
}
