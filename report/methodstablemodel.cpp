#include "report/methodstablemodel.h"

#include "report/reporttext.h"
#include "report/tableexport.h"

using Field = MethodsTableModel::Field;

namespace {

QString headerText(Field field, const QString &unit, const QString &rate)
{
    switch (field) {
    case Field::N: return QStringLiteral("N\n(%1)").arg(unit);
    case Field::Persons: return QStringLiteral("persons\nfor N");
    case Field::ExpectedEvents: return QStringLiteral("expected\nevents");
    case Field::Coverage: return QStringLiteral("coverage");
    case Field::PZero: return QStringLiteral("P(no event)");
    case Field::Assurance: return QStringLiteral("assurance");
    case Field::N80: return QStringLiteral("N for 80%\nassurance");
    case Field::Persons80: return QStringLiteral("persons for\n80% assurance");
    case Field::N90: return QStringLiteral("N for 90%\nassurance");
    case Field::Persons90: return QStringLiteral("persons for\n90% assurance");
    case Field::PersonTime: return QStringLiteral("person-time\n(%1)").arg(unit);
    case Field::Error: return QStringLiteral("\u00B1 error\n(%1)").arg(rate);
    case Field::RelativeError: return QStringLiteral("relative\nerror");
    }
    return {};
}

QString toolTip(Field field)
{
    switch (field) {
    case Field::N: return QStringLiteral("The person-time the method needs for an interval of the planned half-width");
    case Field::Persons: return QStringLiteral("The persons to enrol for N, allowing for the follow-up and the loss");
    case Field::ExpectedEvents: return QStringLiteral("The events the study expects");
    case Field::Coverage: return QStringLiteral("The chance that the study's interval contains the true rate");
    case Field::PZero: return QStringLiteral("The chance that the study sees no event at all");
    case Field::Assurance: return QStringLiteral("The chance that the study's interval is no wider than planned");
    case Field::N80: return QStringLiteral("The person-time from which on the assurance is at least 80%");
    case Field::Persons80: return QStringLiteral("The persons to enrol for 80% assurance");
    case Field::N90: return QStringLiteral("The person-time from which on the assurance is at least 90%");
    case Field::Persons90: return QStringLiteral("The persons to enrol for 90% assurance");
    case Field::PersonTime: return QStringLiteral("The person-time the study observes");
    case Field::Error:
        return QStringLiteral("The half-width of the interval the person-time gives, in events per the denominator");
    case Field::RelativeError: return QStringLiteral("The ± error as a share of the rate");
    }
    return {};
}

} // namespace

MethodsTableModel::MethodsTableModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_fields{Field::N, Field::ExpectedEvents, Field::Coverage, Field::PZero, Field::Assurance, Field::N80, Field::N90}
{}

void MethodsTableModel::setFields(QList<Field> fields)
{
    m_fields = std::move(fields);
}

void MethodsTableModel::setPlan(const calc::Plan &plan, const QString &unitCaption)
{
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    if (plan.followUp)
        setFields({Field::N, Field::Persons, Field::ExpectedEvents, Field::Coverage, Field::PZero, Field::Assurance,
                   Field::N80, Field::Persons80, Field::N90, Field::Persons90});
    else
        setFields(
            {Field::N, Field::ExpectedEvents, Field::Coverage, Field::PZero, Field::Assurance, Field::N80, Field::N90});
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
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
    fields << Field::Error << Field::RelativeError << Field::ExpectedEvents << Field::PZero << Field::Coverage;
    setFields(fields);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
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
    return parent.isValid() || !hasPlan() ? 0 : int(calc::kMethods.size());
}

int MethodsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant MethodsTableModel::data(const QModelIndex &index, int role) const
{
    if (!hasPlan() || !index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != tableexport::RawValueRole && role != Qt::DisplayRole)
        return {};
    const bool raw = role == tableexport::RawValueRole;
    const Field field = m_fields.at(index.column());
    const auto count = [raw](std::int64_t n) -> QVariant {
        return raw ? QVariant(qlonglong(n)) : QVariant(reporttext::personTime(n));
    };
    const auto chance = [raw](double p) -> QVariant { return raw ? QVariant(p) : QVariant(reporttext::percent(p)); };
    const auto events = [raw](double e) -> QVariant { return raw ? QVariant(e) : QVariant(reporttext::events(e)); };

    if (const auto *plan = std::get_if<calc::Plan>(&m_plan)) {
        const calc::MethodPlan &m = plan->methods[std::size_t(index.row())];
        const calc::Delivery &d = m.delivery;
        switch (field) {
        case Field::N: return count(m.n);
        case Field::Persons: return m.persons ? count(m.persons->n) : QVariant();
        case Field::ExpectedEvents: return events(d.expectedEvents);
        case Field::Coverage: return chance(d.coverage);
        case Field::PZero: return chance(d.pZero);
        case Field::Assurance: return chance(d.assurance);
        case Field::N80: return count(m.nAssurance80);
        case Field::Persons80: return m.persons ? count(m.persons->assurance80) : QVariant();
        case Field::N90: return count(m.nAssurance90);
        case Field::Persons90: return m.persons ? count(m.persons->assurance90) : QVariant();
        default: return {};
        }
    }
    const auto &plan = std::get<calc::PersonTimePlan>(m_plan);
    const calc::MethodPrecision &m = plan.methods[std::size_t(index.row())];
    switch (field) {
    case Field::PersonTime: return count(plan.personTime);
    case Field::Persons: return plan.persons ? count(*plan.persons) : QVariant();
    case Field::Error: return raw ? QVariant(m.error) : QVariant(reporttext::error(m.error));
    case Field::RelativeError:
        return raw ? QVariant(m.relativeError) : QVariant(reporttext::relativeError(m.relativeError));
    case Field::ExpectedEvents: return events(m.expectedEvents);
    case Field::PZero: return chance(m.pZero);
    case Field::Coverage: return chance(m.coverage);
    default: return {};
    }
}

QVariant MethodsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= int(calc::kMethods.size()))
            return {};
        const QString name = reporttext::methodLabel(calc::kMethods[std::size_t(section)]);
        if (role == Qt::DisplayRole)
            return name;
        if (role == tableexport::RowLabelsRole)
            return QStringList{name};
        return {};
    }
    if (role == tableexport::CornerLabelsRole)
        return QStringList{QStringLiteral("method")};
    if (section < 0 || section >= m_fields.size())
        return {};
    const bool personTime = std::holds_alternative<calc::PersonTimePlan>(m_plan);
    if (personTime && m_fields.at(section) == Field::Persons) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("persons\nto enrol");
        if (role == Qt::ToolTipRole)
            return QStringLiteral("The persons to enrol for the person-time, allowing for the follow-up and the loss");
    }
    if (role == Qt::DisplayRole)
        return headerText(m_fields.at(section), m_unitCaption, m_rateCaption);
    if (role == Qt::ToolTipRole)
        return toolTip(m_fields.at(section));
    return {};
}
