// The whole report as a document a planner files: printed through a
// preview, or saved as PDF (the plot as vectors), HTML (the command line's
// own document) or ODT. Built from the text layer's document, so every
// form says the same words.
#pragma once

#include "text/document.h"

#include <QString>

#include <memory>

class QTextDocument;
class QWidget;

namespace reportdocument {

enum class Form { Pdf, Html, Odt };

// The form a file name's suffix asks for (case ignored); Pdf for any other.
Form formForPath(const QString &path);

// The document laid out for paper: headings, tables, the plot as an object
// drawn by the plot widget's own painter (vectors on a PDF page), or as an
// image for writers that keep only images (ODT).
enum class PlotAs { Drawing, Image };
std::unique_ptr<QTextDocument> textDocument(const text::Document &document, PlotAs plotAs = PlotAs::Drawing);

// Writes the whole file or nothing (QSaveFile). On failure *error names the
// file and the reason.
bool save(const text::Document &document, const QString &path, Form form, QString *error);

// Qt's print preview, modal over parent; printing from it prints the document.
void printWithPreview(const text::Document &document, QWidget *parent);

} // namespace reportdocument
