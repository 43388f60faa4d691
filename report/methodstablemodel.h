// The report's methods table: one column per interval method planned, the
// analysis interval's column marked in its name and set in bold, and one row
// per figure, so that six methods fit beside the calculator. For a ± error, the
// method's N and what a study of that size delivers; for a person-time, the
// error it gives and what else it delivers. Effective events are shown only
// at a design effect above 1.0, where they differ from the expected events.
// With a follow-up, persons to enrol stand beside each person-time. The
// coverage (and for a ± error the chance of meeting the precision) at the
// rate band's factors follow the figures at the assumed rate. Empty
// (no columns) while there is no plan.
//
// Figure names may break lines where they are long; the text forms put them
// on one line. The corner names the label column "figure".
#pragma once

#include "calc/planning.h"
#include "text/words.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>
#include <variant>

class MethodsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The text layer's figures: their names and definitions are its words.
    using Field = text::Figure;

    explicit MethodsTableModel(QObject *parent = nullptr);

    // unitCaption names the person-time's unit in the headers ("person-days"),
    // rateCaption the error's and the interval's ("per 10000 per day").
    void setPlan(const calc::Plan &plan, const QString &unitCaption, const QString &rateCaption);
    void setPlan(const calc::PersonTimePlan &plan, const QString &unitCaption, const QString &rateCaption);
    void clear();
    bool hasPlan() const { return !std::holds_alternative<std::monostate>(m_plan); }

    // The figure rows shown, top to bottom; -1 for a field not shown.
    const QList<Field> &fields() const { return m_fields; }
    int row(Field field) const { return int(m_fields.indexOf(field)); }
    // The method of a column.
    calc::Method method(int column) const;
    calc::Method analysis() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void setFields(QList<Field> fields);
    int methodCount() const;
    QString bandFactor(int side) const;
    text::FigureContext figureContext() const;

    std::variant<std::monostate, calc::Plan, calc::PersonTimePlan> m_plan;
    QList<Field> m_fields;
    QString m_unitCaption = QStringLiteral("person-days");
    QString m_rateCaption;
};
