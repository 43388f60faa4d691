// The report's scenario table: for each pair of a ± error and a design
// effect from the user's lists, N by each method and N for 80% assurance.
// Its rows are the plot's figures as text.
#pragma once

#include "calc/planning.h"

#include <QAbstractTableModel>
#include <QList>

#include <array>
#include <cstdint>

struct ScenarioRow {
    int error = 1;
    QString designEffect;
    std::array<std::int64_t, 3> n{};     // in calc::kMethods' order
    std::array<std::int64_t, 3> n80{};
};

class ScenarioTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ScenarioTableModel(QObject *parent = nullptr);

    // One scenario: the base's events, denominator and level with this
    // error and design effect. Throws std::invalid_argument as calc::plan.
    static ScenarioRow plan(const calc::PlanInputs &base, int error, const QString &designEffect);

    void setRows(const QList<ScenarioRow> &rows, const QString &unitCaption);
    void clear();
    const QList<ScenarioRow> &rows() const { return m_rows; }

    // Columns: N by each method, then N for 80% assurance by each method.
    static constexpr int kColumns = 6;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ScenarioRow> m_rows;
    QString m_unitCaption = QStringLiteral("person-days");
};
