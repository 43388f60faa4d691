// The report's scenario table. For ± errors: for each pair of an error and
// a design effect from the user's lists, N by each method and N for an 80%
// chance of meeting the precision. For person-times: for each pair of a person-time and a design
// effect, the error by each method. With a follow-up, the persons to enrol
// stand beside each person-time. Its rows are the plot's figures as text.
#pragma once

#include "calc/planning.h"

#include <QAbstractTableModel>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>

struct ScenarioRow {
    int error = 0;               // the ± error of an error row
    std::int64_t personTime = 0; // the person-time of a person-time row
    QString designEffect;
    static constexpr std::size_t kCount = calc::kMethods.size();
    std::array<std::int64_t, kCount> n{}; // in calc::kMethods' order
    std::array<std::int64_t, kCount> n80{};
    std::array<double, kCount> errors{}; // a person-time row's errors
    // With a follow-up: the persons for each method's N, or for the
    // person-time (the same for every method).
    std::optional<std::array<std::int64_t, kCount>> persons;
};

class ScenarioTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Errors, PersonTimes };

    explicit ScenarioTableModel(QObject *parent = nullptr);

    // One scenario: the base's events, denominator and level with this
    // error (an absolute one, whatever the base's) or person-time and
    // design effect. Throws std::invalid_argument
    // as the planning core does.
    static ScenarioRow plan(const calc::PlanInputs &base, int error, const QString &designEffect,
                            const std::optional<calc::FollowUp> &followUp = std::nullopt);
    static ScenarioRow planPersonTime(const calc::PlanInputs &base, std::int64_t personTime,
                                      const QString &designEffect,
                                      const std::optional<calc::FollowUp> &followUp = std::nullopt);

    // Rows of one kind; the persons' columns are shown when the rows have
    // persons. rateCaption names the errors' unit ("per 10000 per day").
    void setRows(const QList<ScenarioRow> &rows, Kind kind, const QString &unitCaption,
                 const QString &rateCaption = QString());
    void clear();
    const QList<ScenarioRow> &rows() const { return m_rows; }
    Kind kind() const { return m_kind; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class Figure { N, Persons, N80, Error };
    struct Column {
        Figure figure;
        int method;
    };

    QList<ScenarioRow> m_rows;
    QList<Column> m_columns;
    Kind m_kind = Kind::Errors;
    QString m_unitCaption = QStringLiteral("person-days");
    QString m_rateCaption;
};
