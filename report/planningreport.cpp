// The report window: lays its sections out (one column beside the
// calculator, two given the width), routes the calculator's inputs and the
// report's choices to them, and copies and saves its tables. Each section's
// widgets and updates live in a file of their own (inputssection.cpp,
// methodssection.cpp, scenariossection.cpp, ratessection.cpp,
// plotsection.cpp, paragraphsection.cpp).
#include "report/planningreport.h"

#include "platform/planplot.h"
#include "report/methodstablemodel.h"
#include "report/ratetablemodel.h"
#include "report/reporttext.h"
#include "report/reportwidgets.h"
#include "report/scenariolists.h"
#include "report/scenariotablemodel.h"
#include "report/tableexport.h"

#include "calc/samplesize.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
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
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace reportwidgets;

namespace {

// The most rows a table shows before it scrolls on its own.
constexpr int kMethodsRows = 32;
constexpr int kScenarioRows = 15;
// From this width on, the sections stand in two columns, each about as wide
// as the report beside the calculator at its preferred size.
constexpr int kTwoColumnsWidth = 1200;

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
    createDocumentActions();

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
    bottom->addWidget(m_print);
    bottom->addWidget(m_saveReport);
    bottom->addStretch();
    bottom->addWidget(m_close);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bottom);
}

// Top to bottom, as the report reads.
void PlanningReport::setReadingTabOrder()
{
    QWidget *order[] = {m_inputsLine,    m_planLine,        m_denominatorNotice, m_status,        m_modeError,
                        m_modeRelative,  m_relativeError,   m_modePersonTime,    m_personTime,    m_level,
                        m_analysis,      m_target,          m_followUp,          m_loss,          m_band,
                        m_bandMessage,   m_followUpMessage, m_methodsTable,      m_copyMethods,   m_saveMethods,
                        m_notes,         m_errors,          m_personTimes,       m_designEffects, m_resetLists,
                        m_scenarioTable, m_copyScenarios,   m_saveScenarios,     m_plot,          m_savePng,
                        m_savePdf,       m_rates,           m_ratesMessage,      m_rateTable,     m_copyRates,
                        m_saveRates,     m_paragraph,       m_copyParagraph,     m_print,         m_saveReport,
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

bool PlanningReport::scenariosPending() const
{
    return m_scenarioTimer.isActive();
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

bool PlanningReport::saveTableCsv(Table which, const QString &path, QString *error) const
{
    return tableexport::writeWhole(path, tableexport::csvFileBytes(tableexport::commaSeparated(*model(which))), error);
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

// Each section shows what the question asks of it.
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
    // The target is a plan's: a person-time is its own.
    m_target->setVisible(!personTime);
    m_targetLabel->setVisible(!personTime);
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
    setParagraph(m_plan ? reporttext::methodsParagraph(*m_plan, m_inputs, target())
                        : reporttext::methodsParagraph(*m_personTimePlan, m_inputs));

    listsAroundInputs();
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
        // Its rows as tall as their lines (fitMethodRows).
        height += table->verticalHeader()->length();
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
