/*
 * Computes N by each method for a changed assumed rate and serves the results as a read-only
 * table, one row for each factor and one column for each method. Rows are made by the static plan
 * function, outside any model, and handed over together through setRows. Views read formatted
 * text, while an export asks for the raw numbers and plain labels through roles of its own.
 */
#include "report/ratetablemodel.h"

#include "report/reporttext.h"
#include "report/tableexport.h"

RateTableModel::RateTableModel(QObject *parent) : QAbstractTableModel(parent)
{}

RateRow RateTableModel::plan(const calc::PlanInputs &base, const QString &factor)
{
    // Works on a copy, so the caller's inputs keep their own rate factor. The methods are run in
    // the order of calc::kMethods, which data and headerData rely on to match column and method.
    // An exception leaves before any row is returned.
    calc::PlanInputs in = base;
    in.rateFactor = factor.toStdString();
    RateRow row;
    row.factor = factor;
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        row.n[i] = calc::methodN(in, calc::kMethods[i]);
    return row;
}

void RateTableModel::setRows(const QList<RateRow> &rows, const QString &unitCaption)
{
    beginResetModel();
    m_rows = rows;
    m_unitCaption = unitCaption;
    endResetModel();
    // The column headers carry the unit, which can change while the number of columns does not, so
    // the header is told to read its texts again.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RateTableModel::clear()
{
    // An empty table is left alone, which spares the views a needless reset.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RateTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RateTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(calc::kMethods.size());
}

QVariant RateTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    const std::int64_t n = m_rows.at(index.row()).n[std::size_t(index.column())];
    // The export gets the bare integer; the display role below gives the same value formatted for
    // reading.
    if (role == tableexport::RawValueRole)
        return qlonglong(n);
    if (role == Qt::DisplayRole)
        return reporttext::personTime(n);
    return {};
}

QVariant RateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= m_rows.size())
            return {};
        const QString factor = m_rows.at(section).factor;
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1\u00D7 the rate").arg(factor);
        if (role == tableexport::RowLabelsRole)
            return QStringList{factor};
        return {};
    }
    // Answered before the range check, because the corner label belongs to no column and any
    // section number may come with the request.
    if (role == tableexport::CornerLabelsRole)
        return QStringList{QStringLiteral("assumed rate (\u00D7 the rate)")};
    if (section < 0 || section >= columnCount())
        return {};
    const QString method = reporttext::methodLabel(calc::kMethods[std::size_t(section)]);
    if (role == Qt::DisplayRole)
        return QStringLiteral("%1 N\n(%2)").arg(method, m_unitCaption);
    if (role == Qt::ToolTipRole)
        return QStringLiteral("The person-time the %1 method needs at that assumed rate").arg(method);
    return {};
}
