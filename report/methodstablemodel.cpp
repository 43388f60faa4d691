#include "report/methodstablemodel.h"

#include "report/reporttext.h"
#include "report/tableexport.h"

#include <QFont>

using Field = MethodsTableModel::Field;

namespace {

// "per 10000 per day" as "per 10000" over "per day".
QString twoLines(QString rate)
{
    if (const qsizetype last = rate.lastIndexOf(QStringLiteral(" per ")); last > 0)
        rate[last] = QLatin1Char('\n');
    return rate;
}

QString headerText(Field field, const QString &unit, const QString &rate, const QString &low, const QString &high)
{
    switch (field) {
    case Field::N: return QStringLiteral("N (%1)").arg(unit);
    case Field::Persons: return QStringLiteral("persons for N");
    case Field::ExpectedEvents: return QStringLiteral("expected events");
    case Field::EffectiveEvents: return QStringLiteral("effective events");
    case Field::ExpectedInterval: return QStringLiteral("expected interval\n(%1)").arg(twoLines(rate));
    case Field::Coverage: return QStringLiteral("coverage");
    case Field::PZero: return QStringLiteral("P(no event)");
    case Field::Assurance: return QStringLiteral("chance of meeting\nthe precision");
    case Field::N80: return QStringLiteral("N for 80% chance");
    case Field::Persons80: return QStringLiteral("persons for\n80% chance");
    case Field::N90: return QStringLiteral("N for 90% chance");
    case Field::Persons90: return QStringLiteral("persons for\n90% chance");
    case Field::PersonTime: return QStringLiteral("person-time\n(%1)").arg(unit);
    case Field::Error: return QStringLiteral("\u00B1 error\n(%1)").arg(twoLines(rate));
    case Field::RelativeError: return QStringLiteral("relative error");
    case Field::CoverageLow: return QStringLiteral("coverage at %1\u00D7").arg(low);
    case Field::CoverageHigh: return QStringLiteral("coverage at %1\u00D7").arg(high);
    case Field::AssuranceLow: return QStringLiteral("chance at %1\u00D7").arg(low);
    case Field::AssuranceHigh: return QStringLiteral("chance at %1\u00D7").arg(high);
    }
    return {};
}

// A method's name over two lines where it has two words: the columns stay
// as narrow as their figures.
QString methodHeader(calc::Method method, calc::Method analysis)
{
    QString name = reporttext::methodRowLabel(method, analysis);
    if (const qsizetype space = name.lastIndexOf(QLatin1Char(' ')); space > 0)
        name[space] = QLatin1Char('\n');
    return name;
}

QString toolTip(Field field, const QString &low, const QString &high)
{
    switch (field) {
    case Field::N: return QStringLiteral("The person-time the method needs for an interval of the planned half-width");
    case Field::Persons: return QStringLiteral("The persons to enrol for N, allowing for the follow-up and the loss");
    case Field::ExpectedEvents: return QStringLiteral("The events the study expects");
    case Field::EffectiveEvents:
        return QStringLiteral("The expected events divided by the design effect: the count the interval rests on");
    case Field::ExpectedInterval:
        return QStringLiteral("The interval the study can expect, at its expected count; it need not be symmetric");
    case Field::Coverage: return QStringLiteral("The chance that the study's interval contains the true rate");
    case Field::PZero: return QStringLiteral("The chance that the study sees no event at all");
    case Field::Assurance:
        return QStringLiteral("The chance that the study's interval is no wider than planned; an interval of no "
                              "width, the normal one at no event, never counts");
    case Field::N80:
        return QStringLiteral("The person-time from which on the chance of meeting the precision is at least 80%");
    case Field::Persons80: return QStringLiteral("The persons to enrol for an 80% chance of meeting the precision");
    case Field::N90:
        return QStringLiteral("The person-time from which on the chance of meeting the precision is at least 90%");
    case Field::Persons90: return QStringLiteral("The persons to enrol for a 90% chance of meeting the precision");
    case Field::PersonTime: return QStringLiteral("The person-time the study observes");
    case Field::Error:
        return QStringLiteral("The half-width of the interval the person-time gives, in events per the denominator");
    case Field::RelativeError: return QStringLiteral("The ± error as a share of the rate");
    case Field::CoverageLow:
    case Field::CoverageHigh:
        return QStringLiteral("The chance that the interval contains the true rate if it is %1 times the one assumed")
            .arg(field == Field::CoverageLow ? low : high);
    case Field::AssuranceLow:
    case Field::AssuranceHigh:
        return QStringLiteral("The chance of meeting the precision if the true rate is %1 times the one assumed")
            .arg(field == Field::AssuranceLow ? low : high);
    }
    return {};
}

} // namespace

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
    return calc::PlanInputs().analysis;
}

calc::Method MethodsTableModel::method(int column) const
{
    if (const auto *plan = std::get_if<calc::Plan>(&m_plan))
        return plan->methods.at(std::size_t(column)).method;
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

QString MethodsTableModel::bandFactor(int side) const
{
    const calc::PlanInputs inputs = std::holds_alternative<calc::Plan>(m_plan) ? std::get<calc::Plan>(m_plan).inputs
                                    : std::holds_alternative<calc::PersonTimePlan>(m_plan)
                                        ? std::get<calc::PersonTimePlan>(m_plan).inputs
                                        : calc::PlanInputs();
    return QString::fromStdString(inputs.rateBand[std::size_t(side)]);
}

namespace {

// Where D is 1.0 the effective events are the expected events.
bool aboveOne(const std::string &designEffect)
{
    return calc::planningDesignEffect(designEffect) > 1.0;
}

} // namespace

void MethodsTableModel::setFields(QList<Field> fields)
{
    m_fields = std::move(fields);
}

void MethodsTableModel::setPlan(const calc::Plan &plan, const QString &unitCaption, const QString &rateCaption)
{
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    m_rateCaption = rateCaption;
    const bool persons = plan.followUp.has_value();
    QList<Field> fields{Field::N};
    if (persons)
        fields << Field::Persons;
    fields << Field::ExpectedEvents;
    if (aboveOne(plan.inputs.designEffect))
        fields << Field::EffectiveEvents;
    fields << Field::ExpectedInterval << Field::Coverage << Field::PZero << Field::Assurance << Field::N80;
    if (persons)
        fields << Field::Persons80;
    fields << Field::N90;
    if (persons)
        fields << Field::Persons90;
    fields << Field::CoverageLow << Field::CoverageHigh << Field::AssuranceLow << Field::AssuranceHigh;
    setFields(fields);
    endResetModel();
    emit headerDataChanged(Qt::Vertical, 0, int(m_fields.size()) - 1);
}

void MethodsTableModel::setPlan(const calc::PersonTimePlan &plan, const QString &unitCaption,
                                const QString &rateCaption)
{
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    m_rateCaption = rateCaption;
    QList<Field> fields{Field::PersonTime};
    if (plan.persons)
        fields << Field::Persons;
    fields << Field::Error << Field::RelativeError << Field::ExpectedEvents;
    if (aboveOne(plan.inputs.designEffect))
        fields << Field::EffectiveEvents;
    fields << Field::ExpectedInterval << Field::PZero << Field::Coverage << Field::CoverageLow << Field::CoverageHigh;
    setFields(fields);
    endResetModel();
    emit headerDataChanged(Qt::Vertical, 0, int(m_fields.size()) - 1);
}

void MethodsTableModel::clear()
{
    if (!hasPlan())
        return;
    beginResetModel();
    m_plan = std::monostate();
    endResetModel();
}

int MethodsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !hasPlan() ? 0 : int(m_fields.size());
}

int MethodsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : methodCount();
}

QVariant MethodsTableModel::data(const QModelIndex &index, int role) const
{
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
    const bool raw = role == tableexport::RawValueRole;
    const Field field = m_fields.at(index.row());
    const auto count = [raw](std::int64_t n) -> QVariant {
        return raw ? QVariant(qlonglong(n)) : QVariant(reporttext::personTime(n));
    };
    const auto chance = [raw](double p) -> QVariant { return raw ? QVariant(p) : QVariant(reporttext::percent(p)); };
    const auto events = [raw](double e) -> QVariant { return raw ? QVariant(e) : QVariant(reporttext::events(e)); };
    // In a CSV file the limits in full, written as the table shows them.
    const auto interval = [raw](double lower, double upper) -> QVariant {
        if (!raw)
            return reporttext::interval(lower, upper);
        return QString::number(lower, 'g', 12) + QChar(0x2013) + QString::number(upper, 'g', 12);
    };

    if (const auto *plan = std::get_if<calc::Plan>(&m_plan)) {
        const calc::MethodPlan &m = plan->methods[std::size_t(index.column())];
        const calc::Delivery &d = m.delivery;
        switch (field) {
        case Field::N: return count(m.n);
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
    const auto &plan = std::get<calc::PersonTimePlan>(m_plan);
    const calc::MethodPrecision &m = plan.methods[std::size_t(index.column())];
    switch (field) {
    case Field::PersonTime: return count(plan.personTime);
    case Field::Persons: return plan.persons ? count(*plan.persons) : QVariant();
    case Field::Error: return raw ? QVariant(m.error) : QVariant(reporttext::error(m.error));
    case Field::RelativeError:
        return raw ? QVariant(m.relativeError) : QVariant(reporttext::relativeError(m.relativeError));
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

QVariant MethodsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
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
    QString text = personTime && field == Field::Persons
                       ? QStringLiteral("persons to enrol")
                       : headerText(field, m_unitCaption, m_rateCaption, bandFactor(0), bandFactor(1));
    if (role == Qt::DisplayRole)
        return text;
    if (role == tableexport::RowLabelsRole)
        return QStringList{text.replace(QLatin1Char('\n'), QLatin1Char(' '))};
    if (role == Qt::ToolTipRole)
        return personTime && field == Field::Persons
                   ? QStringLiteral("The persons to enrol for the person-time, allowing for the follow-up and the loss")
                   : toolTip(field, bandFactor(0), bandFactor(1));
    return {};
}
