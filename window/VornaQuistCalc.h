#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class Announcer;
class EditComboBox;
class PlanningReport;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinButton;
class SpinEdit;

namespace Ui {
class TfrmVornaQuist;
}

// The calculator window. Its layout, texts, defaults and event bindings
// come from VornaQuistCalc.ui; the class holds the control references and
// one handler per bound event.
class TfrmVornaQuist : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVornaQuist(QWidget *parent = nullptr);
    ~TfrmVornaQuist() override;

    SpinEdit *spnEvents = nullptr;
    SpinEdit *spnError = nullptr;
    EditComboBox *cboDenominator = nullptr;
    QLabel *lblRate = nullptr;
    QLabel *lblPer01 = nullptr;
    QLabel *lblPer02 = nullptr;
    EditComboBox *cboUnitTime = nullptr;
    QLabel *lblRateText = nullptr;
    QLabel *lblSampleSize = nullptr;
    QLineEdit *edtSampleSize = nullptr;
    QLabel *lblError = nullptr;
    QLabel *lblVornaQuistText = nullptr;
    QLineEdit *EditDesignEffect = nullptr;
    QLabel *Label1 = nullptr;
    SpinButton *SpnBtnDEF = nullptr;
    QPushButton *btnHelp = nullptr;

    // The copy entries of the context menus: the window's own, and at the
    // end of the edit menus of the spin edits and lists.
    QAction *mnuCopyN = nullptr;
    QAction *mnuCopyWithInputs = nullptr;
    // Opens the planning report (Ctrl+R): after the copy entries in every
    // menu that has them.
    QAction *mnuPlanningReport = nullptr;

    // The report, once it has been opened; null before.
    PlanningReport *planningReport() const;
    // Gives an open report the inputs as the controls show them; never throws.
    void updatePlanningReport() noexcept;

public slots:
    void FormCreate();
    void spnEventsChange();
    void spnErrorChange();
    void cboDenominatorChange();
    void cboUnitTimeChange();
    void SpnBtnDEFUpClick();
    void SpnBtnDEFDownClick();
    void btnHelpClick();
    void mnuCopyNClick();
    void mnuCopyWithInputsClick();
    void mnuPlanningReportClick();

    // Tells a screen reader of each new N, wherever the focus is.
    Announcer *announcer() const { return announcer_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Puts the frame's centre on the centre of the screen's free area.
    void centreOnScreen();
    void addMenuActions();
    void setUpDesignEffectKeys();
    void announceFromNowOn();

    std::unique_ptr<Ui::TfrmVornaQuist> ui_;
    // Centred on the first show, and again once the window manager's frame
    // is known.
    bool centred_ = false;
    bool frameCentred_ = false;

    void sampleSizeChanged(const QString &n);
    void failureReported(const QString &message);
    // message holds %1 for N and %2 for its unit.
    void confirmCopy(const QString &message);

    Announcer *announcer_ = nullptr;
    QPointer<PlanningReport> planningReport_;
    // The N a reader last heard (at first the one shown at start-up), and
    // the one waiting to be announced.
    QString announcedN_;
    QString pendingN_;
};

// The one window; set before its controls are created.
extern TfrmVornaQuist *frmVornaQuist;

// Rebuilds the captions and N from what the controls show. Throws
// calc::FloatingPointError after setting the captions and emptying N.
void CalcSampleSize();

// N with the inputs it came from, as one line for a protocol, from what the
// controls show: "N = 38416 person-days for 1 per 10000 per day ± 1 (95%
// confidence interval, design effect 1.0)". Empty when there is no N.
QString resultWithInputs();

// Sizes a label to its caption: right-aligned labels keep their right
// edge, the others their left edge.
void fitLabelToCaption(QLabel *label);

// Where the help document lies: beside the executable.
QString helpFileFor(const QString &exePath);
