// The report's methods table: one row per interval method, its N and what a
// study of that size delivers. Empty (no rows) while there is no plan.
#pragma once

#include "calc/planning.h"

#include <QAbstractTableModel>

#include <optional>

class MethodsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { N, ExpectedEvents, Coverage, PZero, Assurance, N80, N90, ColumnCount };

    explicit MethodsTableModel(QObject *parent = nullptr);

    // unitCaption names N's unit in its column header ("person-days").
    void setPlan(const calc::Plan &plan, const QString &unitCaption);
    void clear();
    bool hasPlan() const { return m_plan.has_value(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<calc::Plan> m_plan;
    QString m_unitCaption = QStringLiteral("person-days");
};
