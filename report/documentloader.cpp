/*
 * Finds a library at run time, resolves its two entry points and forwards save and print to them.
 * Both go through module(), whose first call does the search and keeps the outcome, good or bad,
 * for the process. After a failed search both pointers are null, and each call reports the problem
 * met last.
 */
#include "report/documentloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace documentloader {

namespace {

using SaveFunction = bool (*)(const text::Document *, const QString *, QString *);
using PrintFunction = void (*)(const text::Document *, QWidget *);

struct Module {
    SaveFunction save = nullptr;
    PrintFunction print = nullptr;
    QString problem;
};

// Beside the program first, then the library paths; once per run. The
// module stays loaded for the rest of the run.
const Module &module()
{
    static QLibrary library;
    static const Module loaded = [] {
        Module m;
        QStringList dirs{QCoreApplication::applicationDirPath()};
        dirs << QCoreApplication::libraryPaths();
        for (const QString &dir : std::as_const(dirs)) {
            library.setFileName(QDir(dir).filePath(QStringLiteral("vornaquist-document")));
            if (!library.load()) {
                m.problem = library.errorString();
                continue;
            }
            // The casts switch off type checking, so the aliases above must match the exported
            // functions exactly, argument for argument.
            m.save = reinterpret_cast<SaveFunction>(library.resolve("vornaquistSaveReport"));
            m.print = reinterpret_cast<PrintFunction>(library.resolve("vornaquistPrintReport"));
            // One function alone is not enough: such a library is unloaded and the next directory
            // tried.
            if (m.save && m.print)
                return m;
            m.problem = library.errorString();
            library.unload();
        }
        // A rejected library may have left one pointer set, aimed at code since unloaded; save and
        // print test for null alone.
        m.save = nullptr;
        m.print = nullptr;
        return m;
    }();
    return loaded;
}

QString missing()
{
    return QStringLiteral("the document writer (vornaquist-document) was not found beside the program: %1")
        .arg(module().problem);
}

} // namespace

bool save(const text::Document &document, const QString &path, QString *error)
{
    if (!module().save) {
        if (error)
            *error = QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), missing());
        return false;
    }
    return module().save(&document, &path, error);
}

bool print(const text::Document &document, QWidget *parent, QString *error)
{
    if (!module().print) {
        if (error)
            *error = QStringLiteral("Could not print: %1").arg(missing());
        return false;
    }
    module().print(&document, parent);
    return true;
}

} // namespace documentloader
