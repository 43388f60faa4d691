/*
 * Computes the rows of the scenario table and serves them to Qt views and to the text export. plan
 * and planPersonTime are static and each return one finished row; setRows takes a list of such
 * rows and works out the columns from the kind and the first row. data and headerData then look a
 * section up in that column list, where a column is a figure and a method number. The number
 * indexes the row's arrays and calc::kMethods alike, so both must keep the same order.
 */
#include "report/scenariotablemodel.h"

#include "report/reporttext.h"
#include "report/tableexport.h"

ScenarioTableModel::ScenarioTableModel(QObject *parent) : QAbstractTableModel(parent)
{}

ScenarioRow ScenarioTableModel::plan(const calc::PlanInputs &base, int error, const QString &designEffect,
                                     const std::optional<calc::FollowUp> &followUp)
{
    calc::PlanInputs in = base;
    in.error = error;
    // The error set above is absolute, so a relative one copied from the base must not stay beside
    // it.
    in.relativeError.clear();
    in.designEffect = designEffect.toStdString();
    ScenarioRow row;
    row.error = error;
    row.designEffect = designEffect;
    // N and N for an 80% chance alone: the rest of a full plan is not shown here.
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i) {
        row.n[i] = calc::methodN(in, calc::kMethods[i]);
        row.n80[i] = calc::assuranceN(in, calc::kMethods[i], 0.8);
    }
    // Without a follow-up the optional stays empty, which is how setRows and data know that there
    // are no persons to show.
    if (followUp) {
        row.persons.emplace();
        for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
            (*row.persons)[i] = calc::persons(row.n[i], *followUp);
    }
    return row;
}

ScenarioRow ScenarioTableModel::planPersonTime(const calc::PlanInputs &base, std::int64_t personTime,
                                               const QString &designEffect,
                                               const std::optional<calc::FollowUp> &followUp)
{
    calc::PlanInputs in = base;
    in.designEffect = designEffect.toStdString();
    ScenarioRow row;
    row.personTime = personTime;
    row.designEffect = designEffect;
    // The errors alone: coverage and the rest are the methods table's.
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        row.errors[i] = calc::personTimeError(in, calc::kMethods[i], personTime);
    if (followUp) {
        // One person-time gives one number of persons whatever the method, so it is worked out
        // once and put in every slot.
        const std::int64_t persons = calc::persons(personTime, *followUp);
        row.persons.emplace();
        row.persons->fill(persons);
    }
    return row;
}

void ScenarioTableModel::setRows(const QList<ScenarioRow> &rows, Kind kind, const QString &unitCaption,
                                 const QString &rateCaption)
{
    // The columns change along with the rows, so this is a full reset. Rows, kind, captions and
    // columns all change before endResetModel, or a view could read new rows through old columns.
    beginResetModel();
    m_rows = rows;
    m_kind = kind;
    m_unitCaption = unitCaption;
    m_rateCaption = rateCaption;
    // The first row decides for the whole table. A later row without persons then shows blank
    // cells, and an empty list gets no persons columns.
    const bool persons = !rows.isEmpty() && rows.first().persons.has_value();
    m_columns.clear();
    if (kind == Kind::Errors) {
        // With a follow-up each N is followed by its persons, and the N80 columns come after all
        // of these: k methods give 3k columns, or 2k without a follow-up.
        for (int method = 0; method < int(ScenarioRow::kCount); ++method) {
            m_columns.append({Figure::N, method});
            if (persons)
                m_columns.append({Figure::Persons, method});
        }
        for (int method = 0; method < int(ScenarioRow::kCount); ++method)
            m_columns.append({Figure::N80, method});
    } else {
        // A single column is enough, as planPersonTime fills every method's slot with the same
        // number; slot 0 stands for them all.
        if (persons)
            m_columns.append({Figure::Persons, 0});
        for (int method = 0; method < int(ScenarioRow::kCount); ++method)
            m_columns.append({Figure::Error, method});
    }
    endResetModel();
    // The columns depend on the kind and the methods, so the headings are there to announce even
    // when the row list is empty.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void ScenarioTableModel::clear()
{
    // An already empty table sends no reset. The columns, kind and captions are kept, so the
    // headings outlive the rows.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ScenarioTableModel::rowCount(const QModelIndex &parent) const
{
    // In a table no cell has children, so a valid parent has no rows; columnCount follows the same
    // rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScenarioTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ScenarioTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != tableexport::RawValueRole)
        return {};
    const bool raw = role == tableexport::RawValueRole;
    const ScenarioRow &row = m_rows.at(index.row());
    const Column column = m_columns.at(index.column());
    const std::size_t method = std::size_t(column.method);
    // Errors are doubles and leave here, before the integer path below; the Error case in the
    // switch only completes the list of figures.
    if (column.figure == Figure::Error)
        return raw ? QVariant(row.errors[method]) : QVariant(reporttext::error(row.errors[method]));
    std::int64_t value = 0;
    switch (column.figure) {
    case Figure::N: value = row.n[method]; break;
    case Figure::N80: value = row.n80[method]; break;
    case Figure::Persons:
        if (!row.persons)
            return {};
        value = (*row.persons)[method];
        break;
    case Figure::Error: break;
    }
    // The cast names one exact QVariant constructor: where std::int64_t is a long, the plain value
    // would be ambiguous.
    return raw ? QVariant(qlonglong(value)) : QVariant(reporttext::personTime(value));
}

QVariant ScenarioTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool errors = m_kind == Kind::Errors;
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= m_rows.size())
            return {};
        const ScenarioRow &row = m_rows.at(section);
        // For an error of 5 and a design effect of 1.5, the display text is "± 5, design effect
        // 1.5" and the label list holds "5" and "1.5".
        const QString value = errors ? QString::number(row.error) : reporttext::personTime(row.personTime);
        if (role == Qt::DisplayRole)
            return errors ? QStringLiteral("\u00B1 %1, design effect %2").arg(value, row.designEffect)
                          : QStringLiteral("%1, design effect %2").arg(value, row.designEffect);
        if (role == tableexport::RowLabelsRole)
            return QStringList{value, row.designEffect};
        return {};
    }
    // Answered before the range check below, so that the label names do not depend on the section
    // or on there being columns. They must match the row labels above in number and order, or
    // exported columns would shift.
    if (role == tableexport::CornerLabelsRole)
        return QStringList{errors ? QStringLiteral("\u00B1 error")
                                  : QStringLiteral("person-time (%1)").arg(m_unitCaption),
                           QStringLiteral("design effect")};
    if (section < 0 || section >= m_columns.size())
        return {};
    const Column column = m_columns.at(section);
    const QString method = reporttext::methodLabel(calc::kMethods[std::size_t(column.method)]);
    if (role == Qt::DisplayRole) {
        switch (column.figure) {
        // Both values go into one arg call, so a "%1" inside a caption is not itself replaced.
        case Figure::N: return QStringLiteral("%1 N\n(%2)").arg(method, m_unitCaption);
        case Figure::N80: return QStringLiteral("%1 N for\n80% chance").arg(method);
        case Figure::Persons: return errors ? QStringLiteral("%1\npersons").arg(method) : QStringLiteral("persons");
        case Figure::Error: return QStringLiteral("%1 \u00B1 error\n(%2)").arg(method, m_rateCaption);
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (column.figure) {
        case Figure::N: return QStringLiteral("The person-time the %1 method needs").arg(method);
        case Figure::N80:
            return QStringLiteral("The person-time from which on the chance that the %1 interval meets the "
                                  "precision is at least 80%")
                .arg(method);
        case Figure::Persons:
            return errors ? QStringLiteral("The persons to enrol for the %1 N").arg(method)
                          : QStringLiteral("The persons to enrol for the person-time");
        case Figure::Error:
            return QStringLiteral("The half-width of the %1 interval the person-time gives").arg(method);
        }
    }
    return {};
}
