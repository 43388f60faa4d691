// The start-up and memory anchor for the calculator: a dialog with the same sixteen controls
// (eight labels, two spin boxes, two editable combo boxes, two disabled line edits, a tool button
// for the design-effect arrows and a push button) at the same places, as plain Qt widgets built in
// code: no .ui description, no style sheet, no fonts of its own, no calculation, no icon.
//   minimal_dialog        shows it until it is closed
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

template <typename W>
W *place(QDialog *dialog, int x, int y, int w, int h)
{
    auto *widget = new W(dialog);
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel *label(QDialog *dialog, const QString &text, int x, int y, int w, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = place<QLabel>(dialog, x, y, w, 16);
    l->setText(text);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QSpinBox *spin(QDialog *dialog, int x, int y, int maximum)
{
    auto *s = place<QSpinBox>(dialog, x, y, 60, 26);
    s->setRange(1, maximum);
    s->setValue(1);
    return s;
}

QComboBox *combo(QDialog *dialog, int x, int y, int w, const QStringList &items, const QString &text)
{
    auto *c = place<QComboBox>(dialog, x, y, w, 24);
    c->setEditable(true);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(text);
    return c;
}

QLineEdit *disabledEdit(QDialog *dialog, int x, int y, int w, const QString &text)
{
    auto *e = place<QLineEdit>(dialog, x, y, w, 24);
    e->setText(text);
    e->setEnabled(false);
    return e;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Trelmosk - Single Rate"));
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(434, 152);

    label(&dialog, QStringLiteral("Rate :"), 67, 7, 38, Qt::AlignRight);
    label(&dialog, QStringLiteral("per"), 182, 7, 21);
    label(&dialog, QStringLiteral("per"), 317, 7, 21);
    label(&dialog, QStringLiteral("per 10000 per day"), 182, 45, 223);
    label(&dialog, QStringLiteral("N :"), 87, 119, 18, Qt::AlignRight);
    label(&dialog, QStringLiteral("\u00b1 Error :"), 53, 45, 52, Qt::AlignRight);
    label(&dialog, QStringLiteral("person-days"), 225, 119, 121);
    label(&dialog, QStringLiteral("Design Effect :"), 11, 83, 94, Qt::AlignRight);
    spin(&dialog, 113, 7, 1000);
    spin(&dialog, 113, 45, 500);
    combo(&dialog, 215, 7, 90, {"1000", "10000", "100000", "1000000"}, QStringLiteral("10000"));
    combo(&dialog, 350, 7, 75, {"day", "week", "month", "year"}, QStringLiteral("day"));
    disabledEdit(&dialog, 113, 119, 100, QStringLiteral("38416"));
    disabledEdit(&dialog, 113, 83, 46, QStringLiteral("1.0"));
    auto *arrows = place<QToolButton>(&dialog, 156, 84, 15, 22);
    arrows->setFocusPolicy(Qt::NoFocus);
    auto *help = place<QPushButton>(&dialog, 350, 112, 75, 33);
    help->setText(QStringLiteral("Help"));

    dialog.show();
    return app.exec();
}
