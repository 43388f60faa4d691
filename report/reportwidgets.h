// The report's sections make their widgets alike: texts a screen reader
// reaches with Tab, headings with a mnemonic for their buddy, buttons that
// are never default, tables that fit their figures, in a narrow face.
#pragma once

#include <QString>

#include <initializer_list>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;
class QWidget;

namespace reportwidgets {

QLabel *makeText(const QString &name, const QString &accessibleName, QWidget *parent);
QTextEdit *makeReadingText(const QString &name, const QString &accessibleName, QWidget *parent);
QLabel *makeHeading(const QString &text, QWidget *buddy, QWidget *parent);
QPushButton *makeButton(const QString &name, const QString &text, const QString &accessibleName, QWidget *parent);
QLineEdit *makeEdit(const QString &name, const QString &accessibleName, const QString &description, QWidget *parent);
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> widgets);
QTableView *makeTable(const QString &name, const QString &accessibleName, QAbstractItemModel *model, QWidget *parent);

void setListText(QLineEdit *edit, const QString &text);
// Shown while it has a text.
void setShownText(QLabel *label, const QString &text);

// A file name typed without a suffix gets the one of the format chosen.
QString suffixed(QString path, const QString &suffix);

} // namespace reportwidgets
