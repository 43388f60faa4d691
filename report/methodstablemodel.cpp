/*
 * Feeds a Qt table view from whichever plan was set last: m_plan holds nothing, a plan for a ±
 * error or one for a person-time, and the methods branch on which it is. setPlan stores the plan,
 * its captions and its list of figures within one model reset, so a view never reads a mixture.
 * From then on a row is looked up in m_fields and a column in the plan's methods. Shown cells are
 * worded by the text layer, while an export's raw cells come from the plan's own numbers.
 */
#include "report/methodstablemodel.h"

#include "report/reporttext.h"
#include "report/tableexport.h"
#include "text/tables.h"

#include <QFont>

using Field = MethodsTableModel::Field;

namespace {

// "per 10000 per day" as "per 10000" over "per day".
QString twoLines(QString rate)
{
    // The pattern starts with a space, so a rate with one leading "per" has no match and stays on
    // one line. In "per 10000 per day" the match is at index 9, and that space becomes the break.
    if (const qsizetype last = rate.lastIndexOf(QStringLiteral(" per ")); last > 0)
        rate[last] = QLatin1Char('\n');
    return rate;
}

// The figure's name, broken where the table's narrow columns need it.
QString headerText(Field field, const text::FigureContext &context)
{
    QString name = QString::fromStdString(text::figureName(field, context));
    switch (field) {
    case Field::ExpectedInterval:
    case Field::Error:
    case Field::PersonTime: {
        // These names must hold " (": the bracket and what follows go on the second line, and a
        // rate with two "per" inside it adds a third. PlanningReport::fitMethodRows counts these
        // breaks to set the row's height.
        const qsizetype open = name.indexOf(QStringLiteral(" ("));
        return name.left(open) + QLatin1Char('\n') + twoLines(name.mid(open + 1));
    }
    case Field::Assurance:
    case Field::Persons80:
    case Field::Persons90: {
        // The break goes before "the", "80" or "90". For Persons90 the search for " 80" finds
        // nothing and the next line looks for " 90"; one of them must be found, as the result
        // indexes the name directly.
        const qsizetype at = name.indexOf(field == Field::Assurance ? QStringLiteral(" the") : QStringLiteral(" 80"));
        const qsizetype space = at >= 0 ? at : name.indexOf(QStringLiteral(" 90"));
        name[space] = QLatin1Char('\n');
        return name;
    }
    default: return name;
    }
}

// A method's name over two lines where it has two words: the columns stay
// as narrow as their figures.
QString methodHeader(calc::Method method, calc::Method analysis)
{
    QString name = reporttext::methodRowLabel(method, analysis);
    // Only the last space is replaced, so a label of three words keeps its first two together on
    // the upper line.
    if (const qsizetype space = name.lastIndexOf(QLatin1Char(' ')); space > 0)
        name[space] = QLatin1Char('\n');
    return name;
}

QString toolTip(Field field, const text::FigureContext &context)
{
    return QString::fromStdString(text::figureDefinition(field, context));
}

} // namespace

// These rows stand only until the first setPlan replaces them. rowCount gives 0 without a plan, so
// no view shows them, though fields() and row() already answer from them.
MethodsTableModel::MethodsTableModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_fields{Field::N,
               Field::ExpectedEvents,
               Field::ExpectedInterval,
               Field::Coverage,
               Field::PZero,
               Field::Assurance,
               Field::N80,
               Field::N90}
{}

calc::Method MethodsTableModel::analysis() const
{
    if (const auto *plan = std::get_if<calc::Plan>(&m_plan))
        return plan->inputs.analysis;
    if (const auto *plan = std::get_if<calc::PersonTimePlan>(&m_plan))
        return plan->inputs.analysis;
    // Without a plan, the default inputs' analysis method stands in, so callers need no check
    // first.
    return calc::PlanInputs().analysis;
}

calc::Method MethodsTableModel::method(int column) const
{
    if (const auto *plan = std::get_if<calc::Plan>(&m_plan))
        return plan->methods.at(std::size_t(column)).method;
    // Needs a plan and a column below methodCount(): std::get throws when m_plan is empty, and
    // at() throws for a column out of range. data and headerData check both before they call.
    return std::get<calc::PersonTimePlan>(m_plan).methods.at(std::size_t(column)).method;
}

int MethodsTableModel::methodCount() const
{
    if (const auto *plan = std::get_if<calc::Plan>(&m_plan))
        return int(plan->methods.size());
    if (const auto *plan = std::get_if<calc::PersonTimePlan>(&m_plan))
        return int(plan->methods.size());
    return 0;
}

// The side is 0 or 1, as figureContext passes it, and indexes the band unchecked. Without a plan
// the factors are those of default inputs.
QString MethodsTableModel::bandFactor(int side) const
{
    const calc::PlanInputs inputs = std::holds_alternative<calc::Plan>(m_plan) ? std::get<calc::Plan>(m_plan).inputs
                                    : std::holds_alternative<calc::PersonTimePlan>(m_plan)
                                        ? std::get<calc::PersonTimePlan>(m_plan).inputs
                                        : calc::PlanInputs();
    return QString::fromStdString(inputs.rateBand[std::size_t(side)]);
}

// Sends no signal of its own, so it must be called between beginResetModel and endResetModel, as
// both setPlan overloads do.
void MethodsTableModel::setFields(QList<Field> fields)
{
    m_fields = std::move(fields);
}

void MethodsTableModel::setPlan(const calc::Plan &plan, const QString &unitCaption, const QString &rateCaption)
{
    // Plan, captions and fields must all be in place before endResetModel: the report's slots on
    // modelReset read the row count and the header texts at once to fit the row and table heights.
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    m_rateCaption = rateCaption;
    const std::vector<Field> fields = text::figures(plan);
    setFields(QList<Field>(fields.begin(), fields.end()));
    endResetModel();
    emit headerDataChanged(Qt::Vertical, 0, int(m_fields.size()) - 1);
}

void MethodsTableModel::setPlan(const calc::PersonTimePlan &plan, const QString &unitCaption,
                                const QString &rateCaption)
{
    // The same order as for the other kind of plan. Assigning to the variant drops a plan of the
    // other kind, so only one is ever held.
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    m_rateCaption = rateCaption;
    const std::vector<Field> fields = text::figures(plan);
    setFields(QList<Field>(fields.begin(), fields.end()));
    endResetModel();
    emit headerDataChanged(Qt::Vertical, 0, int(m_fields.size()) - 1);
}

void MethodsTableModel::clear()
{
    // With nothing to clear, no reset is sent, so repeated calls while there is no plan cost the
    // views nothing. Otherwise the fields and captions are left as they were, and rowCount hides
    // them by giving 0.
    if (!hasPlan())
        return;
    beginResetModel();
    m_plan = std::monostate();
    endResetModel();
}

int MethodsTableModel::rowCount(const QModelIndex &parent) const
{
    // The condition covers both tests: a valid parent is a cell, which has no children in a flat
    // table, and m_fields outlives its plan after clear().
    return parent.isValid() || !hasPlan() ? 0 : int(m_fields.size());
}

int MethodsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : methodCount();
}

QVariant MethodsTableModel::data(const QModelIndex &index, int role) const
{
    // The bounds checked here are what let the code below index the fields and methods by row and
    // column without further checks.
    if (!hasPlan() || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole) {
        if (method(index.column()) != analysis())
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != tableexport::RawValueRole && role != Qt::DisplayRole)
        return {};
    const Field field = m_fields.at(index.row());
    const auto column = std::size_t(index.column());
    // Shown as the report writes it; only a CSV file's raw values differ.
    if (role == Qt::DisplayRole) {
        const std::string shown = std::holds_alternative<calc::Plan>(m_plan)
                                      ? text::cell(std::get<calc::Plan>(m_plan), column, field)
                                      : text::cell(std::get<calc::PersonTimePlan>(m_plan), column, field);
        // A figure with no text gives an invalid QVariant, which a view paints as a blank cell.
        return shown.empty() ? QVariant() : QVariant(QString::fromStdString(shown));
    }
    // QVariant has a constructor for qlonglong; std::int64_t is plain long on some platforms,
    // where the call would be ambiguous without the conversion.
    const auto count = [](std::int64_t n) { return QVariant(qlonglong(n)); };
    const auto chance = [](double p) { return QVariant(p); };
    const auto events = [](double e) { return QVariant(e); };
    // In a CSV file the limits in full, written as the table shows them.
    const auto interval = [](double lower, double upper) -> QVariant {
        // Up to twelve significant digits without trailing zeros: 0.05 and 0.125 give one text
        // cell, 0.05–0.125.
        return QString::number(lower, 'g', 12) + QChar(0x2013) + QString::number(upper, 'g', 12);
    };

    if (const auto *plan = std::get_if<calc::Plan>(&m_plan)) {
        const calc::MethodPlan &m = plan->methods[column];
        const calc::Delivery &d = m.delivery;
        switch (field) {
        case Field::N: return count(m.n);
        // Persons are optional: a method without them leaves its three persons cells empty.
        case Field::Persons: return m.persons ? count(m.persons->n) : QVariant();
        case Field::ExpectedEvents: return events(d.expectedEvents);
        case Field::EffectiveEvents: return events(d.effectiveEvents);
        case Field::ExpectedInterval: return interval(d.expectedLower, d.expectedUpper);
        case Field::Coverage: return chance(d.coverage);
        case Field::PZero: return chance(d.pZero);
        case Field::Assurance: return chance(d.assurance);
        case Field::N80: return count(m.nAssurance80);
        case Field::Persons80: return m.persons ? count(m.persons->assurance80) : QVariant();
        case Field::N90: return count(m.nAssurance90);
        case Field::Persons90: return m.persons ? count(m.persons->assurance90) : QVariant();
        case Field::CoverageLow: return chance(d.coverageBand[0]);
        case Field::CoverageHigh: return chance(d.coverageBand[1]);
        case Field::AssuranceLow: return chance(d.assuranceBand[0]);
        case Field::AssuranceHigh: return chance(d.assuranceBand[1]);
        default: return {};
        }
    }
    // Only a person-time plan can reach this point: an empty model returned at the top, and each
    // case of the switch above returns.
    const auto &plan = std::get<calc::PersonTimePlan>(m_plan);
    const calc::MethodPrecision &m = plan.methods[column];
    switch (field) {
    // Person-time and persons belong to the whole plan, so every column repeats them; the other
    // figures are the method's own.
    case Field::PersonTime: return count(plan.personTime);
    case Field::Persons: return plan.persons ? count(*plan.persons) : QVariant();
    case Field::Error: return QVariant(m.error);
    case Field::RelativeError: return QVariant(m.relativeError);
    case Field::ExpectedEvents: return events(m.expectedEvents);
    case Field::EffectiveEvents: return events(m.effectiveEvents);
    case Field::ExpectedInterval: return interval(m.expectedLower, m.expectedUpper);
    case Field::PZero: return chance(m.pZero);
    case Field::Coverage: return chance(m.coverage);
    case Field::CoverageLow: return chance(m.coverageBand[0]);
    case Field::CoverageHigh: return chance(m.coverageBand[1]);
    default: return {};
    }
}

text::FigureContext MethodsTableModel::figureContext() const
{
    // Filled by position: unit, rate, then the two band factors. All are strings, so a swapped
    // pair would still compile.
    return {m_unitCaption.toStdString(),
            m_rateCaption.toStdString(),
            {bandFactor(0).toStdString(), bandFactor(1).toStdString()}};
}

QVariant MethodsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Answered before the section is checked, so an export gets the corner label even when
        // there are no columns.
        if (role == tableexport::CornerLabelsRole)
            return QStringList{QStringLiteral("figure")};
        if (section < 0 || section >= columnCount())
            return {};
        const calc::Method method = this->method(section);
        if (role == Qt::DisplayRole)
            return methodHeader(method, analysis());
        if (role == Qt::ToolTipRole && method == analysis())
            return QStringLiteral("The interval the study's analysis will use");
        if (role == Qt::FontRole && method == analysis()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    const Field field = m_fields.at(section);
    const bool personTime = std::holds_alternative<calc::PersonTimePlan>(m_plan);
    // With a person-time plan this row counts persons to enrol, so it has its own name here and
    // its own tooltip below, not the text layer's.
    QString text =
        personTime && field == Field::Persons ? QStringLiteral("persons to enrol") : headerText(field, figureContext());
    if (role == Qt::DisplayRole)
        return text;
    // Undoes the breaks headerText put in, so an exported label stays on one line.
    if (role == tableexport::RowLabelsRole)
        return QStringList{text.replace(QLatin1Char('\n'), QLatin1Char(' '))};
    if (role == Qt::ToolTipRole)
        return personTime && field == Field::Persons
                   ? QStringLiteral("The persons to enrol for the person-time, allowing for the follow-up and the loss")
                   : toolTip(field, figureContext());
    return {};
}
