// N at other assumed rates: the factors and the table of N at each.
#include "report/planningreport.h"

#include "report/ratetablemodel.h"
#include "report/reportwidgets.h"
#include "report/scenariolists.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace reportwidgets;

// N at other assumed rates: its list, table and buttons.
void PlanningReport::createRateSection(QWidget *content)
{
    m_rates = makeEdit(QStringLiteral("ratesEdit"), tr("Assumed rates, as multiples of the rate"),
                       tr("Factors from 0.1 to 10, separated by commas"), content);
    m_rates->setText(scenariolists::kRateFactorsDefault);
    m_ratesLabel = new QLabel(tr("Assumed rates, ad&justed by (\u00D7 the rate):"), content);
    // The label's buddy is what makes its mnemonic, Alt+J, move the focus to the edit.
    m_ratesLabel->setBuddy(m_rates);
    m_ratesMessage = makeText(QStringLiteral("ratesMessage"), tr("Assumed rates message"), content);
    // Hidden until there is something to say about the list; bandRow still gives it a cell.
    m_ratesMessage->hide();
    m_rateModel = new RateTableModel(this);
    m_rateTable = makeTable(QStringLiteral("rateTable"), tr("N at other assumed rates"), m_rateModel, content);
    m_copyRates = makeButton(QStringLiteral("copyRatesButton"), tr("Copy rate table"),
                             tr("Copy the table of assumed rates"), content);
    m_saveRates = makeButton(QStringLiteral("saveRatesButton"), tr("Save rate table as CSV\u2026"),
                             tr("Save the table of assumed rates as CSV"), content);
}

QLayout *PlanningReport::bandRow()
{
    // Returned without a parent, so the caller must install it in a widget or another layout.
    // createRateSection has to run first, as the widgets placed here are made there.
    auto *rows = new QGridLayout;
    rows->addWidget(m_ratesLabel, 0, 0);
    rows->addWidget(m_rates, 0, 1);
    // The message sits in the second row, right under the edit, and the stretch on column 1 gives
    // both of them the spare width.
    rows->addWidget(m_ratesMessage, 1, 1);
    rows->setColumnStretch(1, 1);
    return rows;
}

void PlanningReport::ratesComputed()
{
    // Takes m_computedRates as it stands, so that list must be complete before this runs. An empty
    // list is passed on as well: it empties the table, and both buttons go off with it.
    m_rateModel->setRows(m_computedRates, unitCaption());
    const bool any = !m_computedRates.isEmpty();
    m_copyRates->setEnabled(any);
    m_saveRates->setEnabled(any);
}
