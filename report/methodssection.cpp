// Plans by method: the table of every method's figures and the notes under it.
#include "report/planningreport.h"

#include "report/methodstablemodel.h"
#include "report/reporttext.h"
#include "report/reportwidgets.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

using namespace reportwidgets;

namespace {

// An interval's limits one above the other, broken after the dash: six
// methods' columns fit beside the calculator.
class StackedIntervalDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.replace(QChar(0x2013), QStringLiteral("\u2013\u2028"));
    }
};
} // namespace

// The table of plans by method, its buttons and the notes under it.
void PlanningReport::createMethodsSection(QWidget *content)
{
    m_methodsModel = new MethodsTableModel(this);
    m_methodsTable = makeTable(QStringLiteral("methodsTable"), tr("Plans by method"), m_methodsModel, content);
    m_methodsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_methodsTable->setItemDelegate(new StackedIntervalDelegate(m_methodsTable));
    // Before the table's height is fitted to its rows.
    connect(m_methodsModel, &QAbstractItemModel::modelReset, this, &PlanningReport::fitMethodRows);
    m_copyMethods =
        makeButton(QStringLiteral("copyMethodsButton"), tr("Copy &table"), tr("Copy the methods table"), content);
    m_saveMethods = makeButton(QStringLiteral("saveMethodsButton"), tr("Save table as C&SV\u2026"),
                               tr("Save the methods table as CSV"), content);

    m_notes = makeReadingText(QStringLiteral("notes"), tr("Notes"), content);
}

// Figure names and intervals take two lines (or three) where they need
// them: each row as tall as its lines, counted rather than measured, which
// would lay out every cell's text on every keystroke.
void PlanningReport::fitMethodRows()
{
    QHeaderView *rows = m_methodsTable->verticalHeader();
    const int line = rows->fontMetrics().lineSpacing();
    const int interval = m_methodsModel->row(MethodsTableModel::Field::ExpectedInterval);
    for (int row = 0; row < m_methodsModel->rowCount(); ++row) {
        int lines = int(m_methodsModel->headerData(row, Qt::Vertical).toString().count(QLatin1Char('\n'))) + 1;
        if (row == interval)
            lines = std::max(lines, 2);
        const int height = rows->defaultSectionSize() + (lines - 1) * line;
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    }
}

void PlanningReport::showPlan(const calc::Plan &plan)
{
    m_plan = plan;
    m_personTimePlan.reset();
    m_methodsModel->setPlan(plan, unitCaption(), reporttext::rateCaption(m_inputs));
    planShown();
}

void PlanningReport::showPersonTimePlan(const calc::PersonTimePlan &plan)
{
    m_personTimePlan = plan;
    m_plan.reset();
    m_methodsModel->setPlan(plan, unitCaption(), reporttext::rateCaption(m_inputs));
    planShown();
}
