// The report's table of assumed rates: for each factor from the user's
// list, N by each method if the rate were that multiple of the one given.
// An absolute ± error stays as it is; a relative one follows the rate.
#pragma once

#include "calc/planning.h"

#include <QAbstractTableModel>
#include <QList>

#include <array>
#include <cstdint>

struct RateRow {
    QString factor;                                      // as typed
    std::array<std::int64_t, calc::kMethods.size()> n{}; // in calc::kMethods' order
};

class RateTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RateTableModel(QObject *parent = nullptr);

    // The base's plan at the factor. Throws std::invalid_argument as the
    // planning core does.
    static RateRow plan(const calc::PlanInputs &base, const QString &factor);

    void setRows(const QList<RateRow> &rows, const QString &unitCaption);
    void clear();
    const QList<RateRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RateRow> m_rows;
    QString m_unitCaption = QStringLiteral("person-days");
};
