// The planning report: a non-modal window beside the calculator that shows,
// for the calculator's inputs, what a study of each method's N delivers (or,
// for a person-time the user can observe, the error each method gives), the
// persons to enrol for a follow-up and a loss, a table and a plot of
// scenarios around them, and a paragraph for a protocol. It follows every
// change of the inputs and exports its tables, plot and paragraph.
#pragma once

#include "report/reportinputs.h"

#include "calc/planning.h"
#include "text/document.h"

#include "platform/companionwindow.h"

#include <QTimer>

#include <optional>

class MethodsTableModel;
class PlanPlot;
class QAbstractItemModel;
class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;
class QTextEdit;
class RateTableModel;
class ScenarioTableModel;
struct RateRow;
struct ScenarioRow;

class PlanningReport : public CompanionWindow
{
    Q_OBJECT

public:
    enum class Table { Methods, Scenarios, Rates };
    // The question the report answers: the person-time for the calculator's
    // ± error, or the error of a person-time the user can observe.
    enum class Mode { Error, PersonTime };

    // Always its own top-level window; the parent owns it and is the
    // calculator it opens beside, clear of the calculator's other companion
    // windows, such as help.
    explicit PlanningReport(QWidget *parent = nullptr);
    ~PlanningReport() override;

    static constexpr QSize kPreferredSize{760, 740};

    // The calculator's inputs as its controls show them. Never throws; while
    // the report is hidden it only keeps them, for when it is shown.
    void setInputs(const ReportInputs &inputs) noexcept;
    ReportInputs inputs() const { return m_inputs; }

    // Shows, raises and activates the report; placed beside its parent the
    // first time.
    void open();

    // The confidence level of the report's figures: 90, 95 or 99.
    int level() const;
    // The interval the study's analysis will use: the paragraph and the
    // notes speak of it, and the methods table marks its row.
    calc::Method analysis() const;
    // The person-time the paragraph and the plan line commit to: the
    // analysis interval's N, or its N for an 80% (the default) or 90% chance.
    text::Target target() const;
    void setTarget(text::Target target);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool hasPlan() const { return m_plan.has_value() || m_personTimePlan.has_value(); }
    // True while the report is still following the inputs: the notes, the
    // paragraph and the lists come on the pass after the methods table, then
    // the scenario table is computed row by row.
    bool scenariosPending() const;

    const QAbstractItemModel *model(Table which) const;
    // The table as shown, tab-separated, header row first.
    QString tableText(Table which) const;
    QString paragraph() const;

    // Writers a test can call without a dialog; on failure, *error (when
    // given) names the file and the reason, and no file is left behind.
    bool saveTableCsv(Table which, const QString &path, QString *error) const;
    bool savePlotPng(const QString &path, QString *error) const;
    bool savePlotPdf(const QString &path, QString *error) const;
    // The whole report, dated today, with the scenario lists as shown.
    // std::nullopt while there is no plan.
    std::optional<text::Document> document() const;
    // As PDF, HTML or ODT by the path's suffix, through the document module.
    bool saveReport(const QString &path, QString *error) const;

    // The PNG's fixed size in pixels.
    static constexpr QSize kPngSize{1200, 800};

public slots:
    void copyTable(PlanningReport::Table which);
    void saveTableCsvAs(PlanningReport::Table which);
    void savePlotPngAs();
    void savePlotPdfAs();
    void copyParagraph();
    // Ctrl+P: the whole report through a print preview.
    void printReport();
    // Ctrl+S: the whole report as PDF, HTML or ODT.
    void saveReportAs();
    // The scenario lists around the current inputs again; they then follow
    // the inputs until edited.
    void resetScenarioLists();

    // The text Copy table puts on the clipboard: the inputs line, then the
    // table as tableText gives it.
    QString copiedTableText(Table which) const;
    // The line that says what to plan for; empty while there is no plan.
    QString planLine() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's steps, in order.
    void createInputsLines(QWidget *content);
    void createLevelChoice(QWidget *content);
    void createAnalysisChoice(QWidget *content);
    void createQuestionChoice(QWidget *content);
    void createFollowUpRows(QWidget *content);
    void createMethodsSection(QWidget *content);
    void createScenarioLists(QWidget *content);
    void createScenarioTable(QWidget *content);
    void createRateSection(QWidget *content);
    void createPlotSection(QWidget *content);
    void createParagraphSection(QWidget *content);
    void createDocumentActions();
    void layOutContent(QWidget *content);
    void layOutWindow(QWidget *content);
    // One column beside the calculator; given the width, the sections side
    // by side.
    void placeSections(bool wide);
    void setReadingTabOrder();
    void connectControls();
    void addTableActions();
    void addCloseKeys();
    QLayout *modeRows();
    QLayout *levelRow();
    QLayout *followUpRows(QWidget *content);
    QLayout *scenarioListRows();
    QLayout *bandRow();

    void refresh();
    void showInputsLine();
    void showPlan(const calc::Plan &plan);
    void showPersonTimePlan(const calc::PersonTimePlan &plan);
    void planShown();
    void showModeControls();
    void updatePersonTimePlot();
    void showNoPlan(const QString &message);
    void showDetails();
    void setParagraph(const QString &text);
    // The lists that still follow the inputs, around the plan shown.
    void listsAroundInputs();
    void scheduleScenarios();
    void computeNextScenario();
    void scenariosComputed();
    void ratesComputed();
    void relativeChosen(bool on);
    QString relativeErrorText() const;
    void updatePlot();
    void showNoPlot();
    void showPlotCaption(const QString &caption, const QString &description);
    void fitTableHeight(QTableView *table, int mostRows);
    void fitMethodRows();
    QString unitCaption() const;
    QString askSavePath(const QString &title, const QString &name, const QString &filter);
    void reportWriteFailure(const QString &error);

    ReportInputs m_inputs;
    Mode m_mode = Mode::Error;
    std::optional<calc::Plan> m_plan;
    std::optional<calc::PersonTimePlan> m_personTimePlan;
    bool m_stale = false;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_inputsLine = nullptr;
    QLabel *m_planLine = nullptr;
    QLabel *m_denominatorNotice = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_level = nullptr;
    QLabel *m_levelLabel = nullptr;
    QComboBox *m_analysis = nullptr;
    QLabel *m_analysisLabel = nullptr;
    QRadioButton *m_modeError = nullptr;
    QRadioButton *m_modePersonTime = nullptr;
    QRadioButton *m_modeRelative = nullptr;
    QLineEdit *m_relativeError = nullptr;
    QLabel *m_relativeUnit = nullptr;
    QLineEdit *m_band = nullptr;
    QLabel *m_bandLabel = nullptr;
    QLabel *m_bandMessage = nullptr;
    QLineEdit *m_personTime = nullptr;
    QLabel *m_personTimeUnit = nullptr;
    QLineEdit *m_followUp = nullptr;
    QLabel *m_followUpUnit = nullptr;
    QLineEdit *m_loss = nullptr;
    QLabel *m_followUpLabel = nullptr;
    QLabel *m_lossLabel = nullptr;
    QLabel *m_followUpMessage = nullptr;
    MethodsTableModel *m_methodsModel = nullptr;
    QTableView *m_methodsTable = nullptr;
    QPushButton *m_copyMethods = nullptr;
    QPushButton *m_saveMethods = nullptr;
    QTextEdit *m_notes = nullptr;
    QLineEdit *m_errors = nullptr;
    QLabel *m_errorsLabel = nullptr;
    QLineEdit *m_personTimes = nullptr;
    QLabel *m_personTimesMessage = nullptr;
    QLineEdit *m_designEffects = nullptr;
    QLabel *m_designEffectsLabel = nullptr;
    QLabel *m_errorsMessage = nullptr;
    QLabel *m_designEffectsMessage = nullptr;
    QPushButton *m_resetLists = nullptr;
    ScenarioTableModel *m_scenarioModel = nullptr;
    QTableView *m_scenarioTable = nullptr;
    QPushButton *m_copyScenarios = nullptr;
    QPushButton *m_saveScenarios = nullptr;
    QLabel *m_rateHeading = nullptr;
    QLineEdit *m_rates = nullptr;
    QLabel *m_ratesLabel = nullptr;
    QLabel *m_ratesMessage = nullptr;
    RateTableModel *m_rateModel = nullptr;
    QTableView *m_rateTable = nullptr;
    QPushButton *m_copyRates = nullptr;
    QPushButton *m_saveRates = nullptr;
    QLabel *m_plotCaption = nullptr;
    QLabel *m_plotHeading = nullptr;
    PlanPlot *m_plot = nullptr;
    QPushButton *m_savePng = nullptr;
    QPushButton *m_savePdf = nullptr;
    QTextEdit *m_paragraph = nullptr;
    QComboBox *m_target = nullptr;
    QLabel *m_targetLabel = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_saveReport = nullptr;
    QPushButton *m_copyParagraph = nullptr;
    QPushButton *m_close = nullptr;

    // The lists follow the inputs until the user edits them.
    bool m_errorsFollow = true;
    bool m_personTimesFollow = true;
    bool m_designEffectsFollow = true;
    // The ± error asked for is relative to the rate (the error question).
    bool m_relative = false;

    // One scenario per timer tick, so that typing in the calculator never
    // waits for the whole table; a new schedule starts over. The first tick
    // after a new plan shows its details instead.
    QTimer m_scenarioTimer;
    bool m_detailsPending = false;
    bool m_settingParagraph = false;
    bool m_methodsScrollRoom = false;
    // The sections' layouts, placed in m_sections by placeSections.
    QGridLayout *m_sections = nullptr;
    QLayout *m_topSection = nullptr;
    QLayout *m_methodsSection = nullptr;
    QLayout *m_scenariosSection = nullptr;
    QLayout *m_plotSection = nullptr;
    QLayout *m_ratesSection = nullptr;
    QLayout *m_paragraphSection = nullptr;
    std::optional<bool> m_wide;
    calc::PlanInputs m_scenarioBase;
    Mode m_scenarioMode = Mode::Error;
    std::optional<calc::FollowUp> m_scenarioFollowUp;
    QList<std::pair<std::int64_t, QString>> m_pendingScenarios;
    QList<ScenarioRow> m_computedScenarios;
    QStringList m_pendingRates;
    QList<RateRow> m_computedRates;

    QString m_lastDirectory;
};
