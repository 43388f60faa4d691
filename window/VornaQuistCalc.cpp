#include "window/VornaQuistCalc.h"

#include "calc/designeffect.h"
#include "calc/samplesize.h"
#include "platform/announcer.h"
#include "platform/application.h"
#include "platform/contextmenu.h"
#include "platform/editcombobox.h"
#include "platform/spinbutton.h"
#include "platform/spinedit.h"
#include "report/planningreport.h"
#include "ui_VornaQuistCalc.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>

TfrmVornaQuist *frmVornaQuist = nullptr;

TfrmVornaQuist::TfrmVornaQuist(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TfrmVornaQuist>())
{
    frmVornaQuist = this;
    // The described font (13 px characters at 96 dpi, in the first installed
    // family of its list) reaches each control as setupUi makes it.
    Application::FormFont controlsFont(this);
    ui_->setupUi(this);
    controlsFont.finish();

    spnEvents = ui_->spnEvents;
    spnError = ui_->spnError;
    cboDenominator = ui_->cboDenominator;
    lblRate = ui_->lblRate;
    lblPer01 = ui_->lblPer01;
    lblPer02 = ui_->lblPer02;
    cboUnitTime = ui_->cboUnitTime;
    lblRateText = ui_->lblRateText;
    lblSampleSize = ui_->lblSampleSize;
    edtSampleSize = ui_->edtSampleSize;
    lblError = ui_->lblError;
    lblVornaQuistText = ui_->lblVornaQuistText;
    EditDesignEffect = ui_->EditDesignEffect;
    Label1 = ui_->Label1;
    SpnBtnDEF = ui_->SpnBtnDEF;
    btnHelp = ui_->btnHelp;

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    // The two captions CalcSampleSize writes are fitted as it writes them.
    for (QLabel *label : {lblRate, lblPer01, lblPer02, lblSampleSize, lblError, Label1})
        fitLabelToCaption(label);

    addMenuActions();
    setUpDesignEffectKeys();

    announcer_ = new Announcer(this);

    Application::guarded([this] { FormCreate(); });

    announceFromNowOn();
}

// Copy N, Copy N with its inputs and the planning report, on the context
// menus of the four input controls; the report also on Ctrl+R.
void TfrmVornaQuist::addMenuActions()
{
    mnuCopyN = new QAction(tr("Copy N"), this);
    mnuCopyWithInputs = new QAction(tr("Copy N with its inputs"), this);
    connect(mnuCopyN, &QAction::triggered, this, &TfrmVornaQuist::mnuCopyNClick);
    connect(mnuCopyWithInputs, &QAction::triggered, this, &TfrmVornaQuist::mnuCopyWithInputsClick);
    // Nothing to copy while a failure has emptied N.
    connect(edtSampleSize, &QLineEdit::textChanged, this, [this](const QString &text) {
        mnuCopyN->setEnabled(!text.isEmpty());
        mnuCopyWithInputs->setEnabled(!text.isEmpty());
    });
    mnuPlanningReport = new QAction(tr("Planning report\u2026"), this);
    mnuPlanningReport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuPlanningReport->setShortcutContext(Qt::WindowShortcut);
    connect(mnuPlanningReport, &QAction::triggered, this, &TfrmVornaQuist::mnuPlanningReportClick);
    addAction(mnuPlanningReport);
    for (QWidget *control : std::initializer_list<QWidget *>{spnEvents, spnError, cboDenominator, cboUnitTime})
        control->addActions({mnuCopyN, mnuCopyWithInputs, mnuPlanningReport});
}

void TfrmVornaQuist::setUpDesignEffectKeys()
{
    // The design effect from the keyboard: Alt+D focuses its spin button,
    // which has no tab stop, so the tab cycle stays as it is.
    SpnBtnDEF->setValueEdit(EditDesignEffect);
    SpnBtnDEF->setRange(calc::kDesignEffectMin, calc::kDesignEffectMax, calc::kDesignEffectStep);
    auto *designEffectKey = new QShortcut(QKeySequence(tr("Alt+D")), this);
    connect(designEffectKey, &QShortcut::activated, SpnBtnDEF, &SpinButton::focusFromShortcut);
    const auto oneDecimal = [](double value) { return QString::number(value, 'f', 1); };
    const QString designEffectHint =
        tr("%1: Up and Down step the design effect by %2, Home and End go to %3 and %4")
            .arg(designEffectKey->key().toString(QKeySequence::NativeText), oneDecimal(calc::kDesignEffectStep),
                 oneDecimal(calc::kDesignEffectMin), oneDecimal(calc::kDesignEffectMax));
    SpnBtnDEF->setToolTip(designEffectHint);
    SpnBtnDEF->setAccessibleDescription(designEffectHint);
}

void TfrmVornaQuist::announceFromNowOn()
{
    // Only changes after start-up are announced.
    announcedN_ = edtSampleSize->text();
    connect(edtSampleSize, &QLineEdit::textChanged, this, &TfrmVornaQuist::sampleSizeChanged);
    connect(announcer_, &Announcer::announced, this, [this] { announcedN_ = pendingN_; });
    if (Application *app = Application::instance())
        connect(app, &Application::failureReported, this, &TfrmVornaQuist::failureReported);
}

void TfrmVornaQuist::sampleSizeChanged(const QString &n)
{
    // Every run empties N before it writes the new one.
    if (n.isEmpty())
        return;
    if (n == announcedN_) {
        announcer_->cancel();
        return;
    }
    pendingN_ = n;
    announcer_->announce(tr("N %1 %2").arg(n, lblVornaQuistText->text()));
}

void TfrmVornaQuist::failureReported(const QString &message)
{
    // The message box reads the failure out; the notification only stops
    // holding an N that is gone, and the next N is news whatever it is.
    announcedN_.clear();
    pendingN_.clear();
    announcer_->replaceSilently(Application::failureText(message));
}

TfrmVornaQuist::~TfrmVornaQuist()
{
    if (frmVornaQuist == this)
        frmVornaQuist = nullptr;
}

void TfrmVornaQuist::FormCreate()
{
    if (Application *app = Application::instance())
        app->setHelpFile(helpFileFor(app->exeName()));
    CalcSampleSize();
}

void TfrmVornaQuist::spnEventsChange()
{
    Application::guarded(CalcSampleSize);
}

void TfrmVornaQuist::spnErrorChange()
{
    Application::guarded(CalcSampleSize);
}

void TfrmVornaQuist::cboDenominatorChange()
{
    Application::guarded(CalcSampleSize);
}

void TfrmVornaQuist::cboUnitTimeChange()
{
    Application::guarded(CalcSampleSize);
}

namespace {

// The new design-effect text stays even when the recalculation fails.
void stepDesignEffect(calc::Step step)
{
    QLineEdit *edit = frmVornaQuist->EditDesignEffect;
    const QByteArray current = edit->text().toUtf8();
    edit->setText(
        QString::fromStdString(calc::steppedDesignEffect(std::string_view(current.constData(), current.size()), step)));
    CalcSampleSize();
}

} // namespace

void TfrmVornaQuist::SpnBtnDEFUpClick()
{
    Application::guarded([] { stepDesignEffect(calc::Step::Up); });
}

void TfrmVornaQuist::SpnBtnDEFDownClick()
{
    Application::guarded([] { stepDesignEffect(calc::Step::Down); });
}

void TfrmVornaQuist::btnHelpClick()
{
    Application::guarded([] {
        if (Application *app = Application::instance())
            app->helpCommand(Application::HelpContents, 0);
    });
}

namespace {

void copyToClipboard(const QString &text)
{
    // The clipboard only: the X11 selection is what the user last selected.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace

void TfrmVornaQuist::mnuCopyNClick()
{
    Application::guarded([this] {
        copyToClipboard(edtSampleSize->text());
        confirmCopy(tr("Copied: N %1 %2"));
    });
}

void TfrmVornaQuist::mnuCopyWithInputsClick()
{
    Application::guarded([this] {
        copyToClipboard(resultWithInputs());
        confirmCopy(tr("Copied with its inputs: N %1 %2"));
    });
}

void TfrmVornaQuist::confirmCopy(const QString &message)
{
    // A copy shows nothing on the screen; a reader is told it happened.
    const QString n = edtSampleSize->text();
    if (!n.isEmpty())
        announcer_->announce(message.arg(n, lblVornaQuistText->text()));
}

void TfrmVornaQuist::mnuPlanningReportClick()
{
    Application::guarded([this] {
        // Built on first use only: start-up never pays for it.
        if (!planningReport_) {
            planningReport_ = new PlanningReport(this);
            updatePlanningReport();
        }
        planningReport_->open();
    });
}

PlanningReport *TfrmVornaQuist::planningReport() const
{
    return planningReport_;
}

void TfrmVornaQuist::updatePlanningReport() noexcept
{
    if (!planningReport_)
        return;
    // The inputs as the controls show them, as CalcSampleSize reads them.
    ReportInputs inputs;
    inputs.events = spnEvents->value();
    inputs.error = spnError->value();
    inputs.denominatorText = cboDenominator->currentText();
    inputs.unitText = cboUnitTime->currentText();
    inputs.designEffectText = EditDesignEffect->text();
    planningReport_->setInputs(inputs);
}

void TfrmVornaQuist::contextMenuEvent(QContextMenuEvent *event)
{
    // Reached from the background, the disabled N box, and controls without
    // a menu of their own (Help, the design-effect buttons).
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions({mnuCopyN, mnuCopyWithInputs});
    menu->addSeparator();
    menu->addAction(mnuPlanningReport);
    // Qt leaves a pop-up menu out of the windows it shows a reader, which
    // therefore never says "menu": the notification does, before the entry.
    if (QAccessible::isActive())
        announcer_->announceNow(tr("Context menu"));
    popupForReader(menu, event->globalPos());
    event->accept();
}

void TfrmVornaQuist::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close this window; only the close box, the system
    // menu and Alt+F4 do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return event->ignore();
    // Enter presses the focused Help button; Help is no default button, so
    // Enter elsewhere presses nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnHelp->hasFocus()) {
        btnHelp->click();
        return event->accept();
    }
    QDialog::keyPressEvent(event);
}

void TfrmVornaQuist::showEvent(QShowEvent *event)
{
    if (!centred_) {
        centred_ = true;
        centreOnScreen();
    }
    QDialog::showEvent(event);
}

bool TfrmVornaQuist::event(QEvent *event)
{
    const bool result = QDialog::event(event);
    if (centred_ && !frameCentred_ && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::WindowActivate)
        && frameGeometry() != geometry()) {
        frameCentred_ = true;
        centreOnScreen();
    }
    return result;
}

void TfrmVornaQuist::centreOnScreen()
{
    const QScreen *where = screen();
    if (!where)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    // move() places the frame's top-left corner.
    move(frame.topLeft());
}

void CalcSampleSize()
{
    TfrmVornaQuist *form = frmVornaQuist;
    // The report follows every run, also one that fails.
    const auto followed = qScopeGuard([form] { form->updatePlanningReport(); });
    const QByteArray denominator = form->cboDenominator->currentText().toUtf8();
    const QByteArray unit = form->cboUnitTime->currentText().toUtf8();
    const auto view = [](const QByteArray &bytes) { return std::string_view(bytes.constData(), bytes.size()); };

    form->lblRateText->setText(QString::fromStdString(calc::rateCaption(view(denominator), view(unit))));
    fitLabelToCaption(form->lblRateText);
    form->lblVornaQuistText->setText(QString::fromStdString(calc::unitCaption(view(unit))));
    fitLabelToCaption(form->lblVornaQuistText);
    form->edtSampleSize->clear();

    const QByteArray designEffect = form->EditDesignEffect->text().toUtf8();
    const std::int64_t n =
        calc::sampleSize(form->spnEvents->value(), form->spnError->value(), view(denominator), view(designEffect));
    form->edtSampleSize->setText(QString::number(n));
}

QString resultWithInputs()
{
    const TfrmVornaQuist *form = frmVornaQuist;
    const QString n = form->edtSampleSize->text();
    if (n.isEmpty())
        return {};
    // The spin edits as read for N: a text that lost its digits reads as
    // the minimum.
    return QStringLiteral("N = %1 %2 for %3 %4 \u00B1 %5 (95% confidence interval, design effect %6)")
        .arg(n, form->lblVornaQuistText->text(), QString::number(form->spnEvents->value()), form->lblRateText->text(),
             QString::number(form->spnError->value()), form->EditDesignEffect->text());
}

void fitLabelToCaption(QLabel *label)
{
    // sizeHint() lays the caption out three times; one layout gives its
    // width where the label is plain text alone, as the form's labels are.
    const QString text = label->text();
    const bool plainAlone =
        !text.isEmpty() && !label->wordWrap() && label->margin() == 0 && label->indent() <= 0
        && label->frameWidth() == 0 && label->contentsMargins().isNull() && label->minimumWidth() == 0
        && !(label->buddy() && text.contains(u'&'))
        && !(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        && (label->textFormat() == Qt::PlainText
            || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)));
    // A label expands tabs whatever its alignment.
    const int flags = (label->alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const int width = plainAlone ? label->fontMetrics().boundingRect(0, 0, 2000, 2000, flags, text).width()
                                 : label->sizeHint().width();
    QRect geometry = label->geometry();
    if (label->alignment() & Qt::AlignRight)
        geometry.setLeft(geometry.right() + 1 - width);
    else
        geometry.setWidth(width);
    label->setGeometry(geometry);
}

QString helpFileFor(const QString &exePath)
{
    return QFileInfo(exePath).absoluteDir().filePath(QStringLiteral("VornaQuist.hlp"));
}
