#include "scenariotablemodel.h"

#include "reporttext.h"
#include "tableexport.h"

ScenarioTableModel::ScenarioTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ScenarioRow ScenarioTableModel::plan(const calc::PlanInputs &base, int error, const QString &designEffect)
{
    calc::PlanInputs in = base;
    in.error = error;
    in.designEffect = designEffect.toStdString();
    ScenarioRow row;
    row.error = error;
    row.designEffect = designEffect;
    // N and N for 80% assurance alone: the rest of a full plan is not shown here.
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i) {
        row.n[i] = calc::methodN(in, calc::kMethods[i]);
        row.n80[i] = calc::assuranceN(in, calc::kMethods[i], 0.8);
    }
    return row;
}

void ScenarioTableModel::setRows(const QList<ScenarioRow> &rows, const QString &unitCaption)
{
    beginResetModel();
    m_rows = rows;
    m_unitCaption = unitCaption;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ScenarioTableModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ScenarioTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScenarioTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ScenarioTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= kColumns)
        return {};
    const ScenarioRow &row = m_rows.at(index.row());
    const std::size_t method = std::size_t(index.column() % 3);
    const std::int64_t value = index.column() < 3 ? row.n[method] : row.n80[method];
    switch (role) {
    case Qt::DisplayRole:
        return reporttext::personTime(value);
    case tableexport::RawValueRole:
        return qlonglong(value);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ScenarioTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= m_rows.size())
            return {};
        const ScenarioRow &row = m_rows.at(section);
        if (role == Qt::DisplayRole)
            return QStringLiteral("\u00B1 %1, design effect %2").arg(QString::number(row.error), row.designEffect);
        if (role == tableexport::RowLabelsRole)
            return QStringList{QString::number(row.error), row.designEffect};
        return {};
    }
    if (role == tableexport::CornerLabelsRole)
        return QStringList{QStringLiteral("\u00B1 error"), QStringLiteral("design effect")};
    if (section < 0 || section >= kColumns)
        return {};
    const QString method = reporttext::methodLabel(calc::kMethods[std::size_t(section % 3)]);
    if (role == Qt::DisplayRole)
        return section < 3 ? QStringLiteral("%1 N\n(%2)").arg(method, m_unitCaption)
                           : QStringLiteral("%1 N for\n80% assurance").arg(method);
    if (role == Qt::ToolTipRole)
        return section < 3 ? QStringLiteral("The person-time the %1 method needs").arg(method)
                           : QStringLiteral("The person-time from which on the %1 interval is no wider than "
                                            "planned with a chance of at least 80%").arg(method);
    return {};
}
