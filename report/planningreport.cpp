#include "report/planningreport.h"

#include "platform/application.h"
#include "platform/planplot.h"
#include "report/methodstablemodel.h"
#include "report/ratetablemodel.h"
#include "report/reporttext.h"
#include "report/scenariolists.h"
#include "report/scenariotablemodel.h"
#include "report/tableexport.h"

#include "calc/samplesize.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The most rows a table shows before it scrolls on its own.
constexpr int kMethodsRows = 32;
constexpr int kScenarioRows = 15;
// From this width on, the sections stand in two columns, each about as wide
// as the report beside the calculator at its preferred size.
constexpr int kTwoColumnsWidth = 1200;

QLabel *makeText(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // A Tab stop a screen reader reads, selectable from the keyboard.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

// Text a reader walks with the caret, line by line, drawn as a label is:
// no frame, no background of its own, as tall as its text.
QTextEdit *makeReadingText(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *text = new QTextEdit(parent);
    text->setObjectName(name);
    text->setAccessibleName(accessibleName);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setTabChangesFocus(true);
    text->setFrameShape(QFrame::NoFrame);
    text->viewport()->setAutoFillBackground(false);
    text->document()->setDocumentMargin(0);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, text,
                     [text](const QSizeF &size) { text->setFixedHeight(int(std::ceil(size.height()))); });
    return text;
}

QLabel *makeHeading(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QPushButton *makeButton(const QString &name, const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeEdit(const QString &name, const QString &accessibleName, const QString &description, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setAccessibleDescription(description);
    edit->setToolTip(description);
    return edit;
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

// A list longer than its box shows from its start, as it is read.
void setListText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

void setShownText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QTableView *makeTable(const QString &name, const QString &accessibleName, QAbstractItemModel *model, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(name);
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table; the arrows move within it.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of figures a row, without the style's roomy default.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return table;
}

QString suffixed(QString path, const QString &suffix)
{
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

// Compared as the planner reads them, not as written.
bool sameDesignEffect(const QString &a, const QString &b)
{
    return calc::planningDesignEffect(a.toStdString()) == calc::planningDesignEffect(b.toStdString());
}

// The curves are drawn at the calculator's design effect when the list
// holds it, else at the list's first.
QString plottedDesignEffect(const QList<ScenarioRow> &rows, const QString &inputsDesignEffect)
{
    QString designEffect = rows.first().designEffect;
    for (const ScenarioRow &row : rows)
        if (sameDesignEffect(row.designEffect, inputsDesignEffect))
            designEffect = row.designEffect;
    return designEffect;
}

// The ± errors list centres on the error planned, a relative one's absolute
// twin made whole.
int errorsCentre(const calc::Plan &plan)
{
    return std::clamp(int(std::lround(calc::errorValue(plan.inputs))), 1, calc::kPlanErrorMax);
}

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

PlanningReport::PlanningReport(QWidget *parent) : CompanionWindow(parent, kPreferredSize)
{
    setObjectName(QStringLiteral("planningReport"));
    setWindowTitle(tr("Vornaquist Planning Report"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reportContent"));
    // Made in this order, the order a screen reader lists them in.
    createInputsLines(content);
    createLevelChoice(content);
    createAnalysisChoice(content);
    createQuestionChoice(content);
    createFollowUpRows(content);
    createMethodsSection(content);
    createScenarioLists(content);
    createScenarioTable(content);
    createPlotSection(content);
    createRateSection(content);
    createParagraphSection(content);
    m_close = makeButton(QStringLiteral("closeButton"), tr("&Close"), tr("Close the planning report"), this);

    layOutContent(content);
    layOutWindow(content);
    setReadingTabOrder();
    connectControls();
    addTableActions();
    addCloseKeys();

    m_lastDirectory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    resize(kPreferredSize);
    showModeControls();
    showNoPlan(QString());
    m_stale = true;
}

PlanningReport::~PlanningReport()
{
    // The application's focus signal must not reach this half-destroyed
    // window while QWidget deletes its children.
    disconnect(qApp, nullptr, this, nullptr);
}

void PlanningReport::createInputsLines(QWidget *content)
{
    m_inputsLine = makeText(QStringLiteral("inputsLine"), tr("Inputs"), content);
    m_planLine = makeText(QStringLiteral("planLine"), tr("Plan for"), content);
    QFont bold = m_planLine->font();
    bold.setBold(true);
    m_planLine->setFont(bold);
    m_planLine->hide();
    m_denominatorNotice = makeText(QStringLiteral("denominatorNotice"), tr("Denominator"), content);
    m_status = makeText(QStringLiteral("planStatus"), tr("No plan"), content);
    m_denominatorNotice->hide();
    m_status->hide();
}

void PlanningReport::createLevelChoice(QWidget *content)
{
    m_level = new QComboBox(content);
    m_level->setObjectName(QStringLiteral("levelCombo"));
    m_level->setAccessibleName(tr("Confidence level"));
    m_level->view()->setAccessibleName(tr("Confidence levels"));
    for (const int level : calc::kLevels)
        m_level->addItem(QStringLiteral("%1%").arg(level), level);
    m_level->setCurrentIndex(m_level->findData(95));
    m_levelLabel = new QLabel(tr("Confidence &level:"), content);
    m_levelLabel->setBuddy(m_level);
}

void PlanningReport::createAnalysisChoice(QWidget *content)
{
    m_analysis = new QComboBox(content);
    m_analysis->setObjectName(QStringLiteral("analysisCombo"));
    m_analysis->setAccessibleName(tr("Analysis interval"));
    m_analysis->view()->setAccessibleName(tr("Analysis intervals"));
    m_analysis->setToolTip(tr("The interval the study's analysis will use, as its protocol names it"));
    for (const calc::Method method : calc::kMethods)
        m_analysis->addItem(reporttext::methodLabel(method), int(method));
    m_analysis->setCurrentIndex(m_analysis->findData(int(calc::PlanInputs().analysis)));
    m_analysisLabel = new QLabel(tr("&Analysis interval:"), content);
    m_analysisLabel->setBuddy(m_analysis);
}

void PlanningReport::createQuestionChoice(QWidget *content)
{
    m_modeError = new QRadioButton(tr("I need this \u00B1 error"), content);
    m_modeError->setObjectName(QStringLiteral("modeErrorRadio"));
    m_modeError->setAccessibleDescription(tr("The person-time each method needs for the calculator's \u00B1 error"));
    m_modeRelative = new QRadioButton(tr("I need a \u00B1 error relative to the rate, e&xpressed in %:"), content);
    m_modeRelative->setObjectName(QStringLiteral("modeRelativeRadio"));
    m_modeRelative->setAccessibleDescription(
        tr("The person-time each method needs for a \u00B1 error given as a percentage of the rate"));
    m_relativeError = makeEdit(QStringLiteral("relativeErrorEdit"), tr("\u00B1 error, percent of the rate"),
                               tr("A percentage from 0.1 to below 1000, e.g. 20"), content);
    m_relativeError->setEnabled(false);
    m_relativeUnit = new QLabel(tr("% of the rate"), content);
    m_relativeUnit->setObjectName(QStringLiteral("relativeErrorUnit"));
    m_modePersonTime = new QRadioButton(tr("I can o&bserve this person-time:"), content);
    m_modePersonTime->setObjectName(QStringLiteral("modePersonTimeRadio"));
    m_modePersonTime->setAccessibleDescription(tr("The \u00B1 error each method gives for a person-time"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_modeError);
    modes->addButton(m_modeRelative);
    modes->addButton(m_modePersonTime);
    m_modeError->setChecked(true);
    m_personTime = makeEdit(QStringLiteral("personTimeEdit"), tr("Person-time to observe"),
                            tr("A whole number from 1 to %1").arg(calc::kPersonTimeMax), content);
    m_personTime->setEnabled(false);
    m_personTimeUnit = new QLabel(content);
    m_personTimeUnit->setObjectName(QStringLiteral("personTimeUnit"));
}

void PlanningReport::createFollowUpRows(QWidget *content)
{
    m_followUp = makeEdit(QStringLiteral("followUpEdit"), tr("Mean follow-up per person"),
                          tr("In the unit of time, e.g. 2.5; empty for no persons"), content);
    m_followUp->setPlaceholderText(tr("none"));
    m_followUpUnit = new QLabel(content);
    m_followUpUnit->setObjectName(QStringLiteral("followUpUnit"));
    m_loss = makeEdit(QStringLiteral("lossEdit"), tr("Share lost to follow-up, percent"),
                      tr("A percentage from 0 to below 100, e.g. 10; empty for none"), content);
    m_loss->setPlaceholderText(QStringLiteral("0"));
    m_followUpMessage = makeText(QStringLiteral("followUpMessage"), tr("Follow-up message"), content);
    m_followUpMessage->hide();
    m_followUpLabel = new QLabel(tr("Mean follo&w-up per person:"), content);
    m_followUpLabel->setBuddy(m_followUp);
    m_lossLabel = new QLabel(tr("Lost to follow-&up:"), content);
    m_lossLabel->setBuddy(m_loss);

    m_band = makeEdit(QStringLiteral("rateBandEdit"), tr("Rate band, as multiples of the assumed rate"),
                      tr("Two factors above 0 up to 10, separated by a comma: the coverage and the chance of meeting "
                         "the precision are also shown if the true rate is either multiple of the one assumed"),
                      content);
    m_band->setText(QStringLiteral("%1, %2").arg(QString::fromStdString(calc::PlanInputs().rateBand[0]),
                                                 QString::fromStdString(calc::PlanInputs().rateBand[1])));
    m_bandLabel = new QLabel(tr("Rate band to chec&k (\u00D7 the rate):"), content);
    m_bandLabel->setBuddy(m_band);
    m_bandMessage = makeText(QStringLiteral("rateBandMessage"), tr("Rate band message"), content);
    m_bandMessage->hide();
}

// The table of plans by method, its buttons and the notes under it.
void PlanningReport::createMethodsSection(QWidget *content)
{
    m_methodsModel = new MethodsTableModel(this);
    m_methodsTable = makeTable(QStringLiteral("methodsTable"), tr("Plans by method"), m_methodsModel, content);
    m_methodsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Figures in a narrow face at the report's size: six methods' columns
    // fit beside the calculator.
    QFont narrow = m_methodsTable->font();
    narrow.setFamilies(Application::FormFont::firstInstalled(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), narrow.family()}));
    m_methodsTable->setFont(narrow);
    // Figure names and intervals take two lines where they need them.
    m_methodsTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_methodsTable->setItemDelegate(new StackedIntervalDelegate(m_methodsTable));
    m_copyMethods =
        makeButton(QStringLiteral("copyMethodsButton"), tr("Copy &table"), tr("Copy the methods table"), content);
    m_saveMethods = makeButton(QStringLiteral("saveMethodsButton"), tr("Save table as C&SV\u2026"),
                               tr("Save the methods table as CSV"), content);

    m_notes = makeReadingText(QStringLiteral("notes"), tr("Notes"), content);
}

void PlanningReport::createScenarioLists(QWidget *content)
{
    m_errors = new QLineEdit(content);
    m_errors->setObjectName(QStringLiteral("errorsEdit"));
    m_errors->setAccessibleName(tr("Scenario errors"));
    m_errors->setAccessibleDescription(tr("Whole numbers from 1 to 500, separated by commas"));
    m_errors->setToolTip(m_errors->accessibleDescription());
    m_designEffects = new QLineEdit(content);
    m_designEffects->setObjectName(QStringLiteral("designEffectsEdit"));
    m_designEffects->setAccessibleName(tr("Scenario design effects"));
    m_designEffects->setAccessibleDescription(tr("Design effects from 1.0 to 9.5, separated by commas"));
    m_designEffects->setToolTip(m_designEffects->accessibleDescription());
    m_errorsMessage = makeText(QStringLiteral("errorsMessage"), tr("Errors message"), content);
    m_designEffectsMessage = makeText(QStringLiteral("designEffectsMessage"), tr("Design effects message"), content);
    m_errorsMessage->hide();
    m_designEffectsMessage->hide();
    m_resetLists = makeButton(QStringLiteral("resetListsButton"), tr("Around the &inputs"),
                              tr("Scenarios around the inputs"), content);
    m_resetLists->setToolTip(tr("Lists around the calculator's inputs again, following them from now on"));
    m_errorsLabel = new QLabel(tr("\u00B1 &errors:"), content);
    m_errorsLabel->setBuddy(m_errors);
    m_personTimes = makeEdit(QStringLiteral("personTimesEdit"), tr("Scenario person-times"),
                             tr("Whole numbers from 1 to %1, separated by commas").arg(calc::kPersonTimeMax), content);
    m_personTimesMessage = makeText(QStringLiteral("personTimesMessage"), tr("Person-times message"), content);
    m_personTimesMessage->hide();

    m_designEffectsLabel = new QLabel(tr("&Design effects:"), content);
    m_designEffectsLabel->setBuddy(m_designEffects);
}

void PlanningReport::createScenarioTable(QWidget *content)
{
    m_scenarioModel = new ScenarioTableModel(this);
    m_scenarioTable = makeTable(QStringLiteral("scenarioTable"), tr("Scenarios"), m_scenarioModel, content);
    m_copyScenarios = makeButton(QStringLiteral("copyScenariosButton"), tr("Cop&y scenarios"),
                                 tr("Copy the scenario table"), content);
    m_saveScenarios = makeButton(QStringLiteral("saveScenariosButton"), tr("Save scenarios as CS&V\u2026"),
                                 tr("Save the scenario table as CSV"), content);
}

// N at other assumed rates: its list, table and buttons.
void PlanningReport::createRateSection(QWidget *content)
{
    m_rates = makeEdit(QStringLiteral("ratesEdit"), tr("Assumed rates, as multiples of the rate"),
                       tr("Factors from 0.1 to 10, separated by commas"), content);
    m_rates->setText(scenariolists::kRateFactorsDefault);
    m_ratesLabel = new QLabel(tr("Assumed rates, ad&justed by (\u00D7 the rate):"), content);
    m_ratesLabel->setBuddy(m_rates);
    m_ratesMessage = makeText(QStringLiteral("ratesMessage"), tr("Assumed rates message"), content);
    m_ratesMessage->hide();
    m_rateModel = new RateTableModel(this);
    m_rateTable = makeTable(QStringLiteral("rateTable"), tr("N at other assumed rates"), m_rateModel, content);
    m_copyRates = makeButton(QStringLiteral("copyRatesButton"), tr("Copy rate table"),
                             tr("Copy the table of assumed rates"), content);
    m_saveRates = makeButton(QStringLiteral("saveRatesButton"), tr("Save rate table as CSV\u2026"),
                             tr("Save the table of assumed rates as CSV"), content);
}

void PlanningReport::createPlotSection(QWidget *content)
{
    m_plot = new PlanPlot(content);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setAccessibleName(tr("Plot of N against the \u00B1 error"));
    m_plot->setLogY(true);
    m_plotCaption = new QLabel(content);
    m_plotCaption->setObjectName(QStringLiteral("plotCaption"));
    m_plotCaption->setWordWrap(true);
    m_savePng =
        makeButton(QStringLiteral("savePngButton"), tr("Save plot as &PNG\u2026"), tr("Save the plot as PNG"), content);
    m_savePdf =
        makeButton(QStringLiteral("savePdfButton"), tr("Save plot as PD&F\u2026"), tr("Save the plot as PDF"), content);
}

void PlanningReport::createParagraphSection(QWidget *content)
{
    m_paragraph = new QTextEdit(content);
    m_paragraph->setObjectName(QStringLiteral("paragraph"));
    m_paragraph->setAccessibleName(tr("Methods paragraph"));
    m_paragraph->setReadOnly(true);
    m_paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_paragraph->setTabChangesFocus(true);
    m_paragraph->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_paragraph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As tall as its text, so only the report scrolls.
    connect(m_paragraph->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // A new text passes through the empty document: fitted once, after it.
                if (!m_settingParagraph)
                    m_paragraph->setFixedHeight(int(std::ceil(size.height())) + 2 * m_paragraph->frameWidth());
            });
    m_copyParagraph = makeButton(QStringLiteral("copyParagraphButton"), tr("Copy para&graph"),
                                 tr("Copy the methods paragraph"), content);
}

// One choice a line and the person-time under its own, indented: the
// report may be no wider than the room beside the calculator.
QLayout *PlanningReport::modeRows()
{
    auto *rows = new QVBoxLayout;
    rows->setSpacing(2);
    const int indent =
        m_modePersonTime->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, m_modePersonTime)
        + m_modePersonTime->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, m_modePersonTime);
    rows->addWidget(m_modeError);
    rows->addWidget(m_modeRelative);
    auto *relativeRow = new QHBoxLayout;
    relativeRow->addSpacing(indent);
    relativeRow->addWidget(m_relativeError);
    relativeRow->addWidget(m_relativeUnit);
    relativeRow->addStretch();
    rows->addLayout(relativeRow);
    m_relativeError->setMaximumWidth(m_relativeError->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    rows->addWidget(m_modePersonTime);
    auto *personTimeRow = new QHBoxLayout;
    personTimeRow->addSpacing(indent);
    personTimeRow->addWidget(m_personTime);
    personTimeRow->addWidget(m_personTimeUnit);
    personTimeRow->addStretch();
    rows->addLayout(personTimeRow);
    m_personTime->setMaximumWidth(m_personTime->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000"))
                                  + 16);
    return rows;
}

QLayout *PlanningReport::levelRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(m_levelLabel);
    row->addWidget(m_level);
    row->addSpacing(12);
    row->addWidget(m_analysisLabel);
    row->addWidget(m_analysis);
    row->addStretch();
    return row;
}

QLayout *PlanningReport::followUpRows(QWidget *content)
{
    const int shortEdit = m_followUp->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 16;
    m_followUp->setMaximumWidth(shortEdit);
    m_loss->setMaximumWidth(shortEdit);
    auto *rows = new QGridLayout;
    rows->addWidget(m_followUpLabel, 0, 0);
    rows->addWidget(m_followUp, 0, 1);
    rows->addWidget(m_followUpUnit, 0, 2);
    rows->addWidget(m_lossLabel, 1, 0);
    rows->addWidget(m_loss, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("%"), content), 1, 2);
    m_band->setMaximumWidth(shortEdit * 2);
    rows->addWidget(m_bandLabel, 2, 0);
    rows->addWidget(m_band, 2, 1, 1, 2);
    rows->addWidget(m_bandMessage, 3, 0, 1, 4);
    rows->setColumnStretch(3, 1);
    return rows;
}

QLayout *PlanningReport::bandRow()
{
    auto *rows = new QGridLayout;
    rows->addWidget(m_ratesLabel, 0, 0);
    rows->addWidget(m_rates, 0, 1);
    rows->addWidget(m_ratesMessage, 1, 1);
    rows->setColumnStretch(1, 1);
    return rows;
}

// The errors and the person-times share a place: one of them is shown.
QLayout *PlanningReport::scenarioListRows()
{
    auto *lists = new QGridLayout;
    lists->addWidget(m_errorsLabel, 0, 0);
    lists->addWidget(m_errors, 0, 1);
    lists->addWidget(m_errorsMessage, 1, 1);
    lists->addWidget(m_personTimes, 0, 1);
    lists->addWidget(m_personTimesMessage, 1, 1);
    lists->addWidget(m_designEffectsLabel, 2, 0);
    lists->addWidget(m_designEffects, 2, 1);
    lists->addWidget(m_designEffectsMessage, 3, 1);
    lists->addWidget(m_resetLists, 4, 1, Qt::AlignLeft);
    lists->setColumnStretch(1, 1);
    return lists;
}

void PlanningReport::layOutContent(QWidget *content)
{
    // The rows before the sections, which make the headings: a screen
    // reader lists the report's children in the order they were made.
    QLayout *const modes = modeRows();
    QLayout *const levels = levelRow();
    QLayout *const followUps = followUpRows(content);
    QLayout *const lists = scenarioListRows();
    QLayout *const rates = bandRow();

    auto *top = new QVBoxLayout;
    top->addWidget(m_inputsLine);
    top->addWidget(m_planLine);
    top->addWidget(m_denominatorNotice);
    top->addWidget(m_status);
    top->addLayout(modes);
    top->addLayout(levels);
    top->addLayout(followUps);
    top->addWidget(m_followUpMessage);
    m_topSection = top;

    auto *methods = new QVBoxLayout;
    methods->addWidget(makeHeading(tr("Plans by &method"), m_methodsTable, content));
    methods->addWidget(m_methodsTable);
    methods->addLayout(buttonRow({m_copyMethods, m_saveMethods}));
    methods->addWidget(makeHeading(tr("&Notes"), m_notes, content));
    methods->addWidget(m_notes);
    m_methodsSection = methods;

    auto *scenarios = new QVBoxLayout;
    scenarios->addWidget(makeHeading(tr("Scena&rios"), m_scenarioTable, content));
    scenarios->addLayout(lists);
    scenarios->addWidget(m_scenarioTable);
    scenarios->addLayout(buttonRow({m_copyScenarios, m_saveScenarios}));
    m_scenariosSection = scenarios;

    auto *plot = new QVBoxLayout;
    m_plotHeading = makeHeading(tr("Pl&ot of N against the \u00B1 error"), m_plot, content);
    m_plotHeading->setObjectName(QStringLiteral("plotHeading"));
    plot->addWidget(m_plotHeading);
    plot->addWidget(m_plotCaption);
    plot->addWidget(m_plot);
    plot->addLayout(buttonRow({m_savePng, m_savePdf}));
    m_plotSection = plot;

    auto *rateRows = new QVBoxLayout;
    m_rateHeading = makeHeading(tr("N at other assumed rates"), m_rateTable, content);
    m_rateHeading->setObjectName(QStringLiteral("rateHeading"));
    rateRows->addWidget(m_rateHeading);
    rateRows->addLayout(rates);
    rateRows->addWidget(m_rateTable);
    rateRows->addLayout(buttonRow({m_copyRates, m_saveRates}));
    m_ratesSection = rateRows;

    auto *paragraph = new QVBoxLayout;
    paragraph->addWidget(makeHeading(tr("Met&hods paragraph for a protocol"), m_paragraph, content));
    paragraph->addWidget(m_paragraph);
    paragraph->addLayout(buttonRow({m_copyParagraph}));
    m_paragraphSection = paragraph;

    m_sections = new QGridLayout(content);
    // Every pixel of width goes to the figures beside the calculator.
    m_sections->setContentsMargins(4, 6, 2, 4);
    m_sections->setVerticalSpacing(12);
    m_sections->setHorizontalSpacing(24);
    placeSections(false);
}

void PlanningReport::placeSections(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    for (QLayout *section :
         {m_topSection, m_methodsSection, m_scenariosSection, m_plotSection, m_ratesSection, m_paragraphSection})
        m_sections->removeItem(section);
    for (int row = 0; row < m_sections->rowCount(); ++row)
        m_sections->setRowStretch(row, 0);
    for (int column = 0; column < m_sections->columnCount(); ++column)
        m_sections->setColumnStretch(column, 0);
    if (wide) {
        // The answer and what it rests on beside the plot; the scenarios
        // beside the words for the protocol.
        m_sections->addLayout(m_topSection, 0, 0, 1, 2);
        m_sections->addLayout(m_methodsSection, 1, 0, Qt::AlignTop);
        m_sections->addLayout(m_plotSection, 1, 1);
        m_sections->addLayout(m_scenariosSection, 2, 0, 2, 1, Qt::AlignTop);
        m_sections->addLayout(m_paragraphSection, 2, 1, Qt::AlignTop);
        m_sections->addLayout(m_ratesSection, 3, 1, Qt::AlignTop);
        m_sections->setColumnStretch(0, 1);
        m_sections->setColumnStretch(1, 1);
        m_sections->setRowStretch(4, 1);
    } else {
        // The reading order, top to bottom.
        int row = 0;
        for (QLayout *section :
             {m_topSection, m_methodsSection, m_scenariosSection, m_plotSection, m_ratesSection, m_paragraphSection})
            m_sections->addLayout(section, row++, 0);
        m_sections->setColumnStretch(0, 1);
        m_sections->setRowStretch(row, 1);
    }
}

// The report scrolls; the Close button stays in sight below it.
void PlanningReport::layOutWindow(QWidget *content)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reportScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->installEventFilter(this);

    // The scroll area reaches the window's sides: beside the calculator
    // the methods table needs every pixel.
    auto *layout = new QVBoxLayout(this);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, 0, 0, margins.bottom());
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(margins.left(), 0, margins.right(), 0);
    bottom->addStretch();
    bottom->addWidget(m_close);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bottom);
}

// Top to bottom, as the report reads.
void PlanningReport::setReadingTabOrder()
{
    QWidget *order[] = {m_inputsLine,
                        m_planLine,
                        m_denominatorNotice,
                        m_status,
                        m_modeError,
                        m_modeRelative,
                        m_relativeError,
                        m_modePersonTime,
                        m_personTime,
                        m_level,
                        m_analysis,
                        m_followUp,
                        m_loss,
                        m_band,
                        m_bandMessage,
                        m_followUpMessage,
                        m_methodsTable,
                        m_copyMethods,
                        m_saveMethods,
                        m_notes,
                        m_errors,
                        m_personTimes,
                        m_designEffects,
                        m_resetLists,
                        m_scenarioTable,
                        m_copyScenarios,
                        m_saveScenarios,
                        m_plot,
                        m_savePng,
                        m_savePdf,
                        m_rates,
                        m_ratesMessage,
                        m_rateTable,
                        m_copyRates,
                        m_saveRates,
                        m_paragraph,
                        m_copyParagraph,
                        m_close};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void PlanningReport::connectControls()
{
    // Focus follows a widget scrolled out of sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_scroll->widget()->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 8, 8);
    });

    for (QComboBox *choice : {m_level, m_analysis})
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(m_modePersonTime, &QRadioButton::toggled, this,
            [this](bool on) { setMode(on ? Mode::PersonTime : Mode::Error); });
    connect(m_modeRelative, &QRadioButton::toggled, this, &PlanningReport::relativeChosen);
    for (QLineEdit *edit : {m_personTime, m_followUp, m_loss, m_relativeError, m_band})
        connect(edit, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_copyMethods, &QPushButton::clicked, this, [this] { copyTable(Table::Methods); });
    connect(m_saveMethods, &QPushButton::clicked, this, [this] { saveTableCsvAs(Table::Methods); });
    connect(m_copyScenarios, &QPushButton::clicked, this, [this] { copyTable(Table::Scenarios); });
    connect(m_saveScenarios, &QPushButton::clicked, this, [this] { saveTableCsvAs(Table::Scenarios); });
    connect(m_copyRates, &QPushButton::clicked, this, [this] { copyTable(Table::Rates); });
    connect(m_saveRates, &QPushButton::clicked, this, [this] { saveTableCsvAs(Table::Rates); });
    connect(m_rates, &QLineEdit::textEdited, this, &PlanningReport::scheduleScenarios);
    connect(m_savePng, &QPushButton::clicked, this, &PlanningReport::savePlotPngAs);
    connect(m_savePdf, &QPushButton::clicked, this, &PlanningReport::savePlotPdfAs);
    connect(m_copyParagraph, &QPushButton::clicked, this, &PlanningReport::copyParagraph);
    connect(m_resetLists, &QPushButton::clicked, this, &PlanningReport::resetScenarioLists);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_errors, &QLineEdit::textEdited, this, [this] {
        m_errorsFollow = false;
        scheduleScenarios();
    });
    connect(m_personTimes, &QLineEdit::textEdited, this, [this] {
        m_personTimesFollow = false;
        scheduleScenarios();
    });
    connect(m_designEffects, &QLineEdit::textEdited, this, [this] {
        m_designEffectsFollow = false;
        scheduleScenarios();
    });

    m_scenarioTimer.setInterval(0);
    connect(&m_scenarioTimer, &QTimer::timeout, this, &PlanningReport::computeNextScenario);
}

// Each table fits its rows, and has its own menu: the same copy and save as
// its buttons.
void PlanningReport::addTableActions()
{
    for (QTableView *table : {m_methodsTable, m_scenarioTable, m_rateTable}) {
        const Table which = table == m_methodsTable    ? Table::Methods
                            : table == m_scenarioTable ? Table::Scenarios
                                                       : Table::Rates;
        table->installEventFilter(this);
        connect(table->model(), &QAbstractItemModel::modelReset, this,
                [this, table] { fitTableHeight(table, table == m_methodsTable ? kMethodsRows : kScenarioRows); });
        auto *copy = new QAction(tr("Copy table"), table);
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, this, [this, which] { copyTable(which); });
        auto *save = new QAction(tr("Save table as CSV\u2026"), table);
        connect(save, &QAction::triggered, this, [this, which] { saveTableCsvAs(which); });
        table->addActions({copy, save});
        table->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void PlanningReport::addCloseKeys()
{
    auto *closeKeys = new QAction(this);
    closeKeys->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeKeys->setShortcutContext(Qt::WindowShortcut);
    connect(closeKeys, &QAction::triggered, this, &QWidget::close);
    addAction(closeKeys);
}

void PlanningReport::setInputs(const ReportInputs &inputs) noexcept
{
    try {
        m_inputs = inputs;
        if (isVisible())
            refresh();
        else
            m_stale = true;
    } catch (...) {
        // Nothing of a failed update may stay on show as if it were current.
        try {
            showNoPlan(tr("No plan for these inputs: the report could not be computed."));
        } catch (...) {
        }
    }
}

void PlanningReport::open()
{
    if (m_stale)
        refresh();
    placeForShowing();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

int PlanningReport::level() const
{
    return m_level->currentData().toInt();
}

calc::Method PlanningReport::analysis() const
{
    return calc::Method(m_analysis->currentData().toInt());
}

bool PlanningReport::scenariosPending() const
{
    return m_scenarioTimer.isActive();
}

void PlanningReport::setParagraph(const QString &text)
{
    m_settingParagraph = true;
    m_paragraph->setPlainText(text);
    m_settingParagraph = false;
    const QSizeF size = m_paragraph->document()->documentLayout()->documentSize();
    m_paragraph->setFixedHeight(int(std::ceil(size.height())) + 2 * m_paragraph->frameWidth());
}

const QAbstractItemModel *PlanningReport::model(Table which) const
{
    if (which == Table::Methods)
        return m_methodsModel;
    if (which == Table::Rates)
        return m_rateModel;
    return m_scenarioModel;
}

QString PlanningReport::tableText(Table which) const
{
    return tableexport::tabSeparated(*model(which));
}

QString PlanningReport::paragraph() const
{
    if (m_detailsPending && m_plan)
        return reporttext::methodsParagraph(*m_plan, m_inputs);
    if (m_detailsPending && m_personTimePlan)
        return reporttext::methodsParagraph(*m_personTimePlan, m_inputs);
    return m_paragraph->toPlainText();
}

bool PlanningReport::saveTableCsv(Table which, const QString &path, QString *error) const
{
    return tableexport::writeWhole(path, tableexport::csvFileBytes(tableexport::commaSeparated(*model(which))), error);
}

bool PlanningReport::savePlotPng(const QString &path, QString *error) const
{
    return m_plot->savePng(path, kPngSize, error);
}

bool PlanningReport::savePlotPdf(const QString &path, QString *error) const
{
    return m_plot->savePdf(path, error);
}

QString PlanningReport::copiedTableText(Table which) const
{
    // Pasted on its own, a table says which inputs it answers.
    return m_inputsLine->text() + QLatin1Char('\n') + tableText(which);
}

void PlanningReport::copyTable(PlanningReport::Table which)
{
    QGuiApplication::clipboard()->setText(copiedTableText(which), QClipboard::Clipboard);
}

void PlanningReport::copyParagraph()
{
    if (const QString text = paragraph(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void PlanningReport::saveTableCsvAs(PlanningReport::Table which)
{
    const QString path = askSavePath(tr("Save table as CSV"),
                                     which == Table::Methods ? QStringLiteral("planning-methods.csv")
                                     : which == Table::Rates ? QStringLiteral("planning-assumed-rates.csv")
                                                             : QStringLiteral("planning-scenarios.csv"),
                                     tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    if (QString error; !saveTableCsv(which, suffixed(path, QStringLiteral("csv")), &error))
        reportWriteFailure(error);
}

void PlanningReport::savePlotPngAs()
{
    const QString path = askSavePath(tr("Save plot as PNG"), QStringLiteral("planning-plot.png"),
                                     tr("PNG images (*.png);;All files (*)"));
    if (path.isEmpty())
        return;
    if (QString error; !savePlotPng(suffixed(path, QStringLiteral("png")), &error))
        reportWriteFailure(error);
}

void PlanningReport::savePlotPdfAs()
{
    const QString path = askSavePath(tr("Save plot as PDF"), QStringLiteral("planning-plot.pdf"),
                                     tr("PDF documents (*.pdf);;All files (*)"));
    if (path.isEmpty())
        return;
    if (QString error; !savePlotPdf(suffixed(path, QStringLiteral("pdf")), &error))
        reportWriteFailure(error);
}

QString PlanningReport::askSavePath(const QString &title, const QString &name, const QString &filter)
{
    QString path = QFileDialog::getSaveFileName(this, title, QDir(m_lastDirectory).filePath(name), filter);
    if (!path.isEmpty())
        m_lastDirectory = QFileInfo(path).absolutePath();
    return path;
}

void PlanningReport::reportWriteFailure(const QString &error)
{
    QMessageBox::warning(this, windowTitle(), error);
}

void PlanningReport::resetScenarioLists()
{
    m_errorsFollow = true;
    m_personTimesFollow = true;
    m_designEffectsFollow = true;
    if (hasPlan() && !m_detailsPending) {
        if (m_plan)
            setListText(m_errors, scenariolists::listText(scenariolists::errorsAround(errorsCentre(*m_plan))));
        if (m_personTimePlan)
            setListText(m_personTimes,
                        scenariolists::listText(scenariolists::personTimesAround(m_personTimePlan->personTime)));
        setListText(m_designEffects,
                    scenariolists::listText(scenariolists::designEffectsAround(m_inputs.designEffectText)));
    }
    scheduleScenarios();
}

void PlanningReport::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The person-time starts at the normal N of the error the user had.
    if (mode == Mode::PersonTime && m_personTime->text().trimmed().isEmpty() && m_plan) {
        const QSignalBlocker quiet(m_personTime);
        if (const calc::MethodPlan *normal = calc::methodPlan(*m_plan, calc::Method::Normal))
            m_personTime->setText(reporttext::personTime(std::max<std::int64_t>(normal->n, 1)));
    }
    showModeControls();
    refresh();
}

void PlanningReport::showModeControls()
{
    const bool personTime = m_mode == Mode::PersonTime;
    // A radio being checked as this runs is left as it is.
    if (personTime || !(m_modeError->isChecked() || m_modeRelative->isChecked())) {
        const QSignalBlocker quietError(m_modeError), quietRelative(m_modeRelative), quietPersonTime(m_modePersonTime);
        (personTime ? m_modePersonTime : m_relative ? m_modeRelative : m_modeError)->setChecked(true);
    }
    m_personTime->setEnabled(personTime);
    m_relativeError->setEnabled(!personTime && m_relative);
    // The assumed rates ask for N: a question of the ± error alone.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_rateHeading, m_ratesLabel, m_rates, m_rateTable, m_copyRates, m_saveRates})
        widget->setVisible(!personTime);
    if (personTime)
        m_ratesMessage->hide();
    // One label for the list the mode asks for, its letter the same.
    m_errorsLabel->setText(personTime ? tr("P&erson-times:") : tr("\u00B1 &errors:"));
    m_errorsLabel->setBuddy(personTime ? m_personTimes : m_errors);
    m_errors->setVisible(!personTime);
    m_personTimes->setVisible(personTime);
    if (personTime)
        m_errorsMessage->hide();
    else
        m_personTimesMessage->hide();
    m_plotHeading->setText(personTime ? tr("Pl&ot of the \u00B1 error against the person-time")
                                      : tr("Pl&ot of N against the \u00B1 error"));
    m_plot->setAccessibleName(personTime ? tr("Plot of the \u00B1 error against the person-time")
                                         : tr("Plot of N against the \u00B1 error"));
    m_plot->setLogX(personTime);
}

// The inputs as the report reads them, with the units of its fields.
void PlanningReport::showInputsLine()
{
    const bool personTimeMode = m_mode == Mode::PersonTime;
    const QString unit = unitCaption();
    m_personTimeUnit->setText(unit);
    m_followUpUnit->setText(m_inputs.unitText + QLatin1Char('s'));
    if (personTimeMode)
        m_inputsLine->setText(
            tr("%1 per %2 per %3, design effect %4, observed over %5 %6, %7% confidence")
                .arg(QString::number(m_inputs.events),
                     QString::number(reporttext::denominatorValue(m_inputs.denominatorText)), m_inputs.unitText,
                     m_inputs.designEffectText,
                     m_personTime->text().trimmed().isEmpty() ? tr("no") : m_personTime->text().trimmed(), unit)
                .arg(level()));
    else
        m_inputsLine->setText(
            tr("%1, %2% confidence").arg(reporttext::inputsLine(m_inputs, relativeErrorText())).arg(level()));
    setShownText(m_denominatorNotice, reporttext::denominatorNotice(m_inputs.denominatorText));
}

void PlanningReport::refresh()
{
    m_stale = false;
    const bool personTimeMode = m_mode == Mode::PersonTime;
    showInputsLine();

    const reporttext::FollowUpReading followUp =
        reporttext::readFollowUp(m_followUp->text(), m_loss->text(), m_inputs.unitText);
    setShownText(m_followUpMessage, followUp.message);

    // The ± error is no input of a person-time's plan.
    ReportInputs checked = m_inputs;
    if (personTimeMode)
        checked.error = 1;
    const QString relative = relativeErrorText();
    QStringList reasons = reporttext::reasonsAgainstPlan(
        checked, !personTimeMode && m_relative ? std::optional<QString>(relative) : std::nullopt);
    if (personTimeMode)
        if (const QString reason = reporttext::personTimeReason(m_personTime->text()); !reason.isEmpty())
            reasons << reason;
    if (!reasons.isEmpty())
        return showNoPlan(reporttext::noPlanMessage(reasons));

    const reporttext::RateBandReading band = reporttext::readRateBand(m_band->text());
    setShownText(m_bandMessage, band.message);
    const calc::PlanInputs inputs =
        reporttext::planInputs(checked, level(), analysis(), personTimeMode ? QString() : relative, band.band);
    const auto compute = [&](const std::optional<calc::FollowUp> &withFollowUp) {
        if (personTimeMode)
            showPersonTimePlan(
                calc::planPersonTime(inputs, *reporttext::readPersonTime(m_personTime->text()), withFollowUp));
        else
            showPlan(calc::plan(inputs, withFollowUp));
    };
    try {
        try {
            compute(followUp.followUp);
        } catch (const std::invalid_argument &failure) {
            // Persons beyond what can be counted: the plan without them, and why.
            if (!followUp.followUp)
                throw;
            setShownText(m_followUpMessage,
                         tr("No persons for this follow-up: %1.").arg(QString::fromUtf8(failure.what())));
            compute(std::nullopt);
        }
    } catch (const std::invalid_argument &failure) {
        // The reasons above cover the planning domain; this is the last word.
        showNoPlan(tr("No plan for these inputs: %1.").arg(QString::fromUtf8(failure.what())));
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

QString PlanningReport::planLine() const
{
    const QString method = reporttext::methodLabel(analysis());
    if (m_plan) {
        const calc::MethodPlan *chosen = calc::methodPlan(*m_plan, analysis());
        if (!chosen)
            return {};
        QString line = tr("Plan for %1 %2: the %3 interval then meets the precision with a chance of at least 80%")
                           .arg(reporttext::personTime(chosen->nAssurance80), unitCaption(), method);
        if (chosen->persons)
            line += tr(" (%1 persons to enrol)").arg(reporttext::personTime(chosen->persons->assurance80));
        return line + QLatin1Char('.');
    }
    if (m_personTimePlan)
        for (const calc::MethodPrecision &precision : m_personTimePlan->methods)
            if (precision.method == analysis())
                return tr("%1 %2 give the %3 interval a \u00B1 error of %4 %5.")
                    .arg(reporttext::personTime(m_personTimePlan->personTime), unitCaption(), method,
                         reporttext::error(precision.error), reporttext::rateCaption(m_inputs));
    return {};
}

void PlanningReport::planShown()
{
    setShownText(m_status, QString());
    setShownText(m_planLine, planLine());
    for (QWidget *control : std::initializer_list<QWidget *>{m_copyMethods, m_saveMethods, m_copyParagraph})
        control->setEnabled(true);

    // The methods table is painted on this pass of the event loop; the
    // notes, the paragraph and the lists, which move what lies below them
    // when their height changes, follow on the timer's first tick, then the
    // scenarios. A new plan before then makes that tick's work for it alone.
    m_detailsPending = true;
    m_pendingScenarios.clear();
    m_computedScenarios.clear();
    m_pendingRates.clear();
    m_computedRates.clear();
    m_scenarioTimer.start();
}

void PlanningReport::showDetails()
{
    m_detailsPending = false;
    if (!hasPlan())
        return;
    const std::vector<std::string> &planNotes = m_plan ? m_plan->notes : m_personTimePlan->notes;
    QStringList notes;
    for (const std::string &note : planNotes)
        notes << QString::fromStdString(note);
    if (m_plan)
        if (const QString rounding = reporttext::calculatorNNote(*m_plan, m_inputs); !rounding.isEmpty())
            notes << rounding;
    m_notes->setPlainText(notes.isEmpty() ? tr("Nothing to note for these inputs.") : notes.join(QLatin1Char('\n')));
    setParagraph(m_plan ? reporttext::methodsParagraph(*m_plan, m_inputs)
                        : reporttext::methodsParagraph(*m_personTimePlan, m_inputs));

    if (m_plan && m_errorsFollow)
        setListText(m_errors, scenariolists::listText(scenariolists::errorsAround(errorsCentre(*m_plan))));
    if (m_personTimePlan && m_personTimesFollow)
        setListText(m_personTimes,
                    scenariolists::listText(scenariolists::personTimesAround(m_personTimePlan->personTime)));
    if (m_designEffectsFollow)
        setListText(m_designEffects,
                    scenariolists::listText(scenariolists::designEffectsAround(m_inputs.designEffectText)));
    scheduleScenarios();
}

void PlanningReport::showNoPlan(const QString &message)
{
    m_plan.reset();
    m_personTimePlan.reset();
    m_detailsPending = false;
    setShownText(m_status, message);
    setShownText(m_planLine, QString());
    m_methodsModel->clear();
    m_notes->clear();
    setParagraph(QString());
    m_scenarioTimer.stop();
    m_pendingScenarios.clear();
    m_computedScenarios.clear();
    m_scenarioModel->clear();
    m_pendingRates.clear();
    m_computedRates.clear();
    m_rateModel->clear();
    updatePlot();
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_copyMethods, m_saveMethods, m_copyScenarios, m_saveScenarios, m_savePng,
                                          m_savePdf, m_copyParagraph, m_copyRates, m_saveRates})
        control->setEnabled(false);
}

void PlanningReport::scheduleScenarios()
{
    // Lists edited before the plan's details were shown: those first.
    if (m_detailsPending)
        return showDetails();
    m_scenarioTimer.stop();
    m_pendingScenarios.clear();
    m_computedScenarios.clear();
    m_pendingRates.clear();
    m_computedRates.clear();
    const bool personTimeMode = m_mode == Mode::PersonTime;
    QList<std::int64_t> values;
    if (personTimeMode) {
        const scenariolists::PersonTimes personTimes = scenariolists::readPersonTimes(m_personTimes->text());
        setShownText(m_personTimesMessage, scenariolists::message(personTimes));
        values = personTimes.values;
    } else {
        const scenariolists::Errors errors = scenariolists::readErrors(m_errors->text());
        setShownText(m_errorsMessage, scenariolists::message(errors));
        for (const int error : errors.values)
            values << error;
    }
    const scenariolists::DesignEffects designEffects = scenariolists::readDesignEffects(m_designEffects->text());
    setShownText(m_designEffectsMessage, scenariolists::message(designEffects));
    const scenariolists::RateFactors rates = scenariolists::readRateFactors(m_rates->text());
    setShownText(m_ratesMessage, personTimeMode ? QString() : scenariolists::message(rates));
    if (!hasPlan())
        return;
    if (m_plan)
        m_pendingRates = rates.values;
    m_scenarioMode = m_personTimePlan ? Mode::PersonTime : Mode::Error;
    m_scenarioBase = m_plan ? m_plan->inputs : m_personTimePlan->inputs;
    m_scenarioFollowUp = m_plan ? m_plan->followUp : m_personTimePlan->followUp;
    for (const std::int64_t value : std::as_const(values))
        for (const QString &designEffect : designEffects.values)
            m_pendingScenarios.append({value, designEffect});
    if (m_pendingScenarios.isEmpty())
        scenariosComputed();
    if (m_pendingRates.isEmpty())
        ratesComputed();
    if (!m_pendingScenarios.isEmpty() || !m_pendingRates.isEmpty())
        m_scenarioTimer.start();
}

void PlanningReport::computeNextScenario()
{
    if (m_detailsPending) {
        try {
            showDetails();
        } catch (...) {
            // As in setInputs: nothing of a failed update stays on show.
            showNoPlan(tr("No plan for these inputs: the report could not be computed."));
        }
        return;
    }
    if (m_pendingScenarios.isEmpty()) {
        if (!m_pendingRates.isEmpty()) {
            const QString factor = m_pendingRates.takeFirst();
            try {
                m_computedRates.append(RateTableModel::plan(m_scenarioBase, factor));
            } catch (const std::invalid_argument &) {
                // As with the scenarios: a factor the core refuses is left out.
            }
            if (m_pendingRates.isEmpty())
                ratesComputed();
        }
        if (m_pendingRates.isEmpty())
            m_scenarioTimer.stop();
        return;
    }
    const auto [value, designEffect] = m_pendingScenarios.takeFirst();
    try {
        if (m_scenarioMode == Mode::PersonTime)
            m_computedScenarios.append(
                ScenarioTableModel::planPersonTime(m_scenarioBase, value, designEffect, m_scenarioFollowUp));
        else
            m_computedScenarios.append(
                ScenarioTableModel::plan(m_scenarioBase, int(value), designEffect, m_scenarioFollowUp));
    } catch (const std::invalid_argument &) {
        // The lists hold only values the core takes; a row it refuses is left out.
    }
    if (m_pendingScenarios.isEmpty()) {
        if (m_pendingRates.isEmpty())
            m_scenarioTimer.stop();
        scenariosComputed();
    }
}

void PlanningReport::ratesComputed()
{
    m_rateModel->setRows(m_computedRates, unitCaption());
    const bool any = !m_computedRates.isEmpty();
    m_copyRates->setEnabled(any);
    m_saveRates->setEnabled(any);
}

void PlanningReport::relativeChosen(bool on)
{
    m_relative = on;
    if (on && m_relativeError->text().trimmed().isEmpty() && m_inputs.events > 0)
        if (const double percent = 100.0 * m_inputs.error / m_inputs.events; percent >= 0.1 && percent < 1000) {
            const QSignalBlocker quiet(m_relativeError);
            m_relativeError->setText(QString::number(percent, 'g', 4));
        }
    if (on && m_mode == Mode::PersonTime)
        return setMode(Mode::Error);
    // Off on the way to the person-time: that choice refreshes.
    if (!on && m_modePersonTime->isChecked())
        return;
    showModeControls();
    refresh();
}

QString PlanningReport::relativeErrorText() const
{
    return m_relative ? m_relativeError->text().trimmed() : QString();
}

void PlanningReport::scenariosComputed()
{
    m_scenarioModel->setRows(m_computedScenarios,
                             m_scenarioMode == Mode::PersonTime ? ScenarioTableModel::Kind::PersonTimes
                                                                : ScenarioTableModel::Kind::Errors,
                             unitCaption(), reporttext::rateCaption(m_inputs));
    const bool any = !m_computedScenarios.isEmpty();
    m_copyScenarios->setEnabled(any);
    m_saveScenarios->setEnabled(any);
    updatePlot();
}

void PlanningReport::updatePlot()
{
    const QList<ScenarioRow> &rows = m_scenarioModel->rows();
    if (!hasPlan() || rows.isEmpty())
        return showNoPlot();
    if (m_personTimePlan)
        return updatePersonTimePlot();

    const QString designEffect = plottedDesignEffect(rows, m_inputs.designEffectText);
    QList<PlanPlot::Series> series;
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        series.append({reporttext::methodLabel(calc::kMethods[i]), {}, int(i)});
    const int n80Series = int(calc::kMethods.size());
    series.append({tr("normal, N for 80% chance"), {}, n80Series});
    for (const ScenarioRow &row : rows) {
        if (row.designEffect != designEffect)
            continue;
        for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
            series[qsizetype(i)].points.append(QPointF(row.error, double(row.n[i])));
        series[n80Series].points.append(QPointF(row.error, double(row.n80[0])));
    }
    m_plot->setSeries(series);

    const QString denominator = QString::number(reporttext::denominatorValue(m_inputs.denominatorText));
    // "logarithmic" is in the caption: the N axis's title must fit beside a
    // plot as narrow as the room beside the calculator.
    m_plot->setAxisTitles(tr("\u00B1 error (events per %1 per %2)").arg(denominator, m_inputs.unitText),
                          tr("N (%1)").arg(unitCaption()));
    const calc::MethodPlan *normal = calc::methodPlan(*m_plan, calc::Method::Normal);
    const double error = calc::errorValue(m_plan->inputs);
    if (normal && sameDesignEffect(designEffect, m_inputs.designEffectText))
        m_plot->setMarker(
            QPointF(error, double(normal->n)),
            tr("these inputs: \u00B1 %1, normal N %2").arg(QString::number(error, 'g', 6)).arg(normal->n));
    else
        m_plot->setMarker(std::nullopt);

    const QString caption =
        tr("At design effect %1 and %2% confidence, N on a logarithmic scale; the scenario table lists the same "
           "figures for every design effect.")
            .arg(designEffect)
            .arg(level());
    showPlotCaption(caption, tr("N by the normal, score, exact, mid-P exact, Jeffreys and Byar methods, and N for an "
                                "80% chance of meeting the precision by the "
                                "normal method, "
                                "against the \u00B1 error, on a logarithmic N axis. %1")
                                 .arg(caption));
}

void PlanningReport::showNoPlot()
{
    m_plot->clear();
    m_plot->setPlaceholderText(!hasPlan() ? tr("No plot for these inputs")
                               : m_personTimePlan
                                   ? tr("No scenarios to plot: give at least one person-time and one design "
                                        "effect.")
                                   : tr("No scenarios to plot: give at least one \u00B1 error and one "
                                        "design effect."));
    m_plot->setAccessibleDescription(m_plot->placeholderText());
    m_plotCaption->clear();
    m_savePng->setEnabled(false);
    m_savePdf->setEnabled(false);
}

void PlanningReport::showPlotCaption(const QString &caption, const QString &description)
{
    m_plotCaption->setText(caption);
    m_plot->setAccessibleDescription(description);
    m_savePng->setEnabled(true);
    m_savePdf->setEnabled(true);
}

void PlanningReport::updatePersonTimePlot()
{
    const QList<ScenarioRow> &rows = m_scenarioModel->rows();
    const QString designEffect = plottedDesignEffect(rows, m_inputs.designEffectText);
    QList<PlanPlot::Series> series;
    for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
        series.append({reporttext::methodLabel(calc::kMethods[i]), {}, int(i)});
    for (const ScenarioRow &row : rows) {
        if (row.designEffect != designEffect)
            continue;
        for (std::size_t i = 0; i < calc::kMethods.size(); ++i)
            series[qsizetype(i)].points.append(QPointF(double(row.personTime), row.errors[i]));
    }
    m_plot->setSeries(series);
    const QString unit = unitCaption();
    m_plot->setAxisTitles(tr("person-time (%1)").arg(unit),
                          tr("\u00B1 error (%1)").arg(reporttext::rateCaption(m_inputs)));
    const std::int64_t t = m_personTimePlan->personTime;
    const double error = m_personTimePlan->methods[0].error;
    if (sameDesignEffect(designEffect, m_inputs.designEffectText))
        m_plot->setMarker(QPointF(double(t), error),
                          tr("%1 %2: normal \u00B1 %3").arg(reporttext::personTime(t), unit, reporttext::error(error)));
    else
        m_plot->setMarker(std::nullopt);

    const QString caption =
        tr("At design effect %1 and %2% confidence, both axes logarithmic; the scenario table lists the same "
           "figures for every design effect.")
            .arg(designEffect)
            .arg(level());
    showPlotCaption(caption, tr("The \u00B1 error by the normal, score, exact, mid-P exact, Jeffreys and Byar "
                                "methods against the "
                                "person-time. %1")
                                 .arg(caption));
}

void PlanningReport::fitTableHeight(QTableView *table, int mostRows)
{
    // Tall enough for every row up to mostRows, and for the horizontal
    // scroll bar when the columns are wider than the table. The methods
    // table keeps the scroll bar's room once it has needed it, until its
    // width changes: its columns widen and narrow as the figures are typed,
    // and all that lies below would move with each.
    const int frame = 2 * table->frameWidth();
    const int rows = std::min(table->model()->rowCount(), mostRows);
    int height = frame + table->horizontalHeader()->sizeHint().height();
    if (table == m_methodsTable)
        // Its rows fit their contents, which the header sizes only when laid out.
        for (int row = 0; row < rows; ++row)
            height += std::max(static_cast<QAbstractItemView *>(table)->sizeHintForRow(row),
                               table->verticalHeader()->sectionSizeHint(row));
    else
        height += rows * table->verticalHeader()->defaultSectionSize();
    const int width = frame + table->verticalHeader()->sizeHint().width() + table->horizontalHeader()->length();
    bool scrollBar = width > table->width();
    if (table == m_methodsTable) {
        m_methodsScrollRoom = rows > 0 && (m_methodsScrollRoom || scrollBar);
        scrollBar = m_methodsScrollRoom;
    }
    if (scrollBar)
        height += table->horizontalScrollBar()->sizeHint().height();
    if (table->height() != height)
        table->setFixedHeight(height);
}

QString PlanningReport::unitCaption() const
{
    return QString::fromStdString(calc::unitCaption(m_inputs.unitText.toStdString()));
}

void PlanningReport::showEvent(QShowEvent *event)
{
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

bool PlanningReport::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeSections(static_cast<QResizeEvent *>(event)->size().width() >= kTwoColumnsWidth);
    if (watched == m_methodsTable || watched == m_scenarioTable || watched == m_rateTable) {
        auto *table = static_cast<QTableView *>(watched);
        if (event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            if (table == m_methodsTable && resize->size().width() != resize->oldSize().width())
                m_methodsScrollRoom = false;
            fitTableHeight(table, table == m_methodsTable ? kMethodsRows : kScenarioRows);
        }
        // Ctrl+C copies the whole table, not the view's current cell alone.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            copyTable(table == m_methodsTable    ? Table::Methods
                      : table == m_scenarioTable ? Table::Scenarios
                                                 : Table::Rates);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
