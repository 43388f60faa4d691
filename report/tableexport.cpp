/*
 * Turns an item model into tab-separated or CSV text and puts bytes on disk. Both text forms have
 * one shape: a header row of corner labels and column headings, then for each row its label values
 * and its cells. The tab form asks the model for display text, the CSV form for raw values.
 * csvFileBytes encodes the CSV text, and writeWhole can then store the result.
 */
#include "report/tableexport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QSaveFile>

namespace tableexport {

namespace {

QString oneLine(QString text)
{
    // A line break or tab inside a cell would be taken for the end of a row or field, since the
    // tab form has no quoting.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QStringList headerRow(const QAbstractItemModel &model)
{
    QStringList row = model.headerData(0, Qt::Horizontal, CornerLabelsRole).toStringList();
    for (int column = 0; column < model.columnCount(); ++column)
        row << oneLine(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    return row;
}

QStringList labels(const QAbstractItemModel &model, int row)
{
    return model.headerData(row, Qt::Vertical, RowLabelsRole).toStringList();
}

QString rawText(const QVariant &value)
{
    // Only doubles are rounded: 2.0 / 3 becomes 0.666666666667, while whole numbers keep all their
    // digits through toString.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 12);
    return value.toString();
}

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    // The text a"b becomes "a""b". The field is copied first because replace changes the string it
    // is called on.
    return QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QString tabSeparated(const QAbstractItemModel &model)
{
    QString text = headerRow(model).join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields = labels(model, row);
        for (int column = 0; column < model.columnCount(); ++column)
            fields << oneLine(model.data(model.index(row, column), Qt::DisplayRole).toString());
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

QString commaSeparated(const QAbstractItemModel &model)
{
    const auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString text = line(headerRow(model));
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList fields = labels(model, row);
        for (int column = 0; column < model.columnCount(); ++column)
            fields << rawText(model.data(model.index(row, column), RawValueRole));
        text += line(fields);
    }
    return text;
}

QByteArray csvFileBytes(const QString &csv)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + csv.toUtf8();
}

QString writeFailure(const QString &path, const QString &reason)
{
    QString why = reason;
    // Some reasons end with a full stop already, and the sentence below adds its own.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QStringLiteral("The file %1 could not be written: %2.").arg(QDir::toNativeSeparators(path), why);
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // The order matters: commit puts the new file in place, so it is reached only when the open
    // succeeded and every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = writeFailure(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace tableexport
