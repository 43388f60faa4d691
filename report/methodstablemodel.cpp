#include "methodstablemodel.h"

#include "reporttext.h"
#include "tableexport.h"

MethodsTableModel::MethodsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void MethodsTableModel::setPlan(const calc::Plan &plan, const QString &unitCaption)
{
    beginResetModel();
    m_plan = plan;
    m_unitCaption = unitCaption;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void MethodsTableModel::clear()
{
    if (!m_plan)
        return;
    beginResetModel();
    m_plan.reset();
    endResetModel();
}

int MethodsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_plan ? 0 : int(calc::kMethods.size());
}

int MethodsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MethodsTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_plan || !index.isValid() || index.row() >= rowCount())
        return {};
    const calc::MethodPlan &m = m_plan->methods[std::size_t(index.row())];
    const calc::Delivery &d = m.delivery;

    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == tableexport::RawValueRole) {
        switch (index.column()) {
        case N: return qlonglong(m.n);
        case ExpectedEvents: return d.expectedEvents;
        case Coverage: return d.coverage;
        case PZero: return d.pZero;
        case Assurance: return d.assurance;
        case N80: return qlonglong(m.nAssurance80);
        case N90: return qlonglong(m.nAssurance90);
        }
    }
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case N: return reporttext::personTime(m.n);
        case ExpectedEvents: return reporttext::events(d.expectedEvents);
        case Coverage: return reporttext::percent(d.coverage);
        case PZero: return reporttext::percent(d.pZero);
        case Assurance: return reporttext::percent(d.assurance);
        case N80: return reporttext::personTime(m.nAssurance80);
        case N90: return reporttext::personTime(m.nAssurance90);
        }
    }
    return {};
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
    if (role == Qt::DisplayRole) {
        switch (section) {
        case N: return QStringLiteral("N\n(%1)").arg(m_unitCaption);
        case ExpectedEvents: return QStringLiteral("expected\nevents");
        case Coverage: return QStringLiteral("coverage");
        case PZero: return QStringLiteral("P(no event)");
        case Assurance: return QStringLiteral("assurance");
        case N80: return QStringLiteral("N for 80%\nassurance");
        case N90: return QStringLiteral("N for 90%\nassurance");
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case N: return QStringLiteral("The person-time the method needs for an interval of the planned half-width");
        case ExpectedEvents: return QStringLiteral("The events a study of N person-time expects");
        case Coverage: return QStringLiteral("The chance that the study's interval contains the true rate");
        case PZero: return QStringLiteral("The chance that the study sees no event at all");
        case Assurance: return QStringLiteral("The chance that the study's interval is no wider than planned");
        case N80: return QStringLiteral("The person-time from which on the assurance is at least 80%");
        case N90: return QStringLiteral("The person-time from which on the assurance is at least 90%");
        }
    }
    return {};
}
