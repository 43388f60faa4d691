// The document writers as a module of their own, loaded the first time a
// report is printed or saved: printing pulls in the print system's
// libraries, which the calculator's start-up should not pay for.
#include "report/reportdocument.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT bool vornaquistSaveReport(const text::Document *document, const QString *path, QString *error)
{
    return reportdocument::save(*document, *path, reportdocument::formForPath(*path), error);
}

Q_DECL_EXPORT void vornaquistPrintReport(const text::Document *document, QWidget *parent)
{
    reportdocument::printWithPreview(*document, parent);
}
}
