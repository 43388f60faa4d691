// Printing and saving the whole report through the document module
// (vornaquist-document beside the program, or in a library path), loaded on
// first use. The form of a saved file follows its suffix: .pdf, .html or .odt.
#pragma once

#include "text/document.h"

#include <QString>

class QWidget;

namespace documentloader {

// False, with *error naming the file and why, when the file cannot be
// written or the module is not found.
bool save(const text::Document &document, const QString &path, QString *error);

// False, with *error, when the module is not found; else shows the print
// preview, modal over parent, and returns when it closes.
bool print(const text::Document &document, QWidget *parent, QString *error);

} // namespace documentloader
