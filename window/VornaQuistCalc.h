#pragma once

#include <QDialog>

#include <memory>

class EditComboBox;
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

public slots:
    void FormCreate();
    void spnEventsChange();
    void spnErrorChange();
    void cboDenominatorChange();
    void cboUnitTimeChange();
    void SpnBtnDEFUpClick();
    void SpnBtnDEFDownClick();
    void btnHelpClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmVornaQuist> ui_;
};

// The one window; set before its controls are created.
extern TfrmVornaQuist *frmVornaQuist;

// Rebuilds the captions and N from what the controls show. Throws
// calc::FloatingPointError after setting the captions and emptying N.
void CalcSampleSize();

// Sizes a label to its caption: right-aligned labels keep their right
// edge, the others their left edge.
void fitLabelToCaption(QLabel *label);

// Where the help document lies: beside the executable.
QString helpFileFor(const QString &exePath);
