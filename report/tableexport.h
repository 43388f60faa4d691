// The report's tables as text: tab-separated as shown (for pasting into a
// document), comma-separated with every figure in full (for a spreadsheet),
// and files written whole or not at all.
//
// A table's model gives, beside its display text:
//   cells               RawValueRole: the figure as a number
//   vertical header     RowLabelsRole: the row's label as one value per label column
//   horizontal header   CornerLabelsRole (any section): the label columns' names
// Header texts may break lines; the text forms put them on one.
#pragma once

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

namespace tableexport {

inline constexpr int RawValueRole = 0x0100; // Qt::UserRole
inline constexpr int RowLabelsRole = 0x0100 + 1;
inline constexpr int CornerLabelsRole = 0x0100 + 2;

// The header row, then one line per row, fields separated by tabs; every
// line ends with "\n".
QString tabSeparated(const QAbstractItemModel &model);

// The same rows with the figures as numbers (12 significant digits), as CSV
// (RFC 4180: fields quoted where they hold a comma, a quote or a line
// break; lines end with CRLF).
QString commaSeparated(const QAbstractItemModel &model);

// The CSV file's bytes: UTF-8 with a byte-order mark, which spreadsheet
// programs on Windows need to read "±" as one character.
QByteArray csvFileBytes(const QString &csv);

// Writes the bytes through QSaveFile: the file is replaced whole or left as
// it was. On failure, *error (when given) names the file and the reason.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error);

// "The file /tmp/x.csv could not be written: No such file or directory."
QString writeFailure(const QString &path, const QString &reason);

} // namespace tableexport
