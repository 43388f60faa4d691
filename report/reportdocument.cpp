/*
 * Turns the text layer's report into a QTextDocument and sends it to a PDF, ODT or HTML file or to
 * the print preview. The HTML file is the text layer's own markup, written unchanged; the other
 * outputs pass through textDocument, which adapts that markup to Qt's rich text. The plot enters
 * the rich text as a placeholder image under a fixed name. That name is then either given a
 * rendered bitmap or replaced by a custom object that paints the plot widget directly. Saving goes
 * through a QSaveFile, so the target is replaced only by the final commit.
 */
#include "report/reportdocument.h"

#include "platform/planplot.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextObjectInterface>

namespace reportdocument {

namespace {

// Serves both as the image's resource name and as the mark by which textDocument finds the
// placeholder, so richText and textDocument must go on using this one constant.
const QString kPlotUrl = QStringLiteral("vornaquist-plot");
constexpr QSizeF kPlotSize{640, 390};
// Qt leaves the object types from UserObject upwards to applications. The number the handler is
// registered under and the one set on the inserted character must be the same.
constexpr int kPlotObject = QTextFormat::UserObject + 1;

// The text layer's plot on the plot widget, which draws it the same on
// screen, in a PNG and on a PDF page.
std::unique_ptr<PlanPlot> planPlot(const text::Plot &plot)
{
    // The widget has no parent and is not shown here: it serves as a painter of the plot, owned by
    // the returned pointer. It therefore needs an explicit size, set below, since no layout gives
    // it one.
    auto widget = std::make_unique<PlanPlot>();
    QList<PlanPlot::Series> series;
    int style = 0;
    for (const text::PlotCurve &curve : plot.curves) {
        // Curves are numbered in the order in which the text layer lists them, and that number is
        // their style.
        PlanPlot::Series s{QString::fromStdString(curve.name), {}, style++};
        for (const auto &[x, y] : curve.points)
            s.points.append(QPointF(x, y));
        series.append(s);
    }
    widget->setSeries(series);
    widget->setAxisTitles(QString::fromStdString(plot.xTitle), QString::fromStdString(plot.yTitle));
    widget->setLogX(plot.logX);
    widget->setLogY(plot.logY);
    if (plot.marker)
        widget->setMarker(QPointF(plot.marker->first, plot.marker->second), QString::fromStdString(plot.markerLabel));
    widget->setAccessibleName(QString::fromStdString(plot.yTitle + " against " + plot.xTitle));
    widget->resize(kPlotSize.toSize());
    return widget;
}

// Draws the plot where the document holds its object, in the painter's own
// units: vectors on a PDF page or a printer.
class PlotObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    PlotObject(std::unique_ptr<PlanPlot> plot, QObject *parent) : QObject(parent), m_plot(std::move(plot)) {}

    // In the layout's units: the device's pixels once it lays out for one
    // (printing), as an image's size is.
    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &) override
    {
        // The plot's size is meant at 96 dots per inch and grows with the device's resolution. At
        // 300 dpi the factor is 3.125, so 640 by 390 becomes 2000 by 1218.75. Without a paint
        // device the size is used as it is.
        if (const QPaintDevice *device = document->documentLayout()->paintDevice())
            return kPlotSize * (device->logicalDpiY() / 96.0);
        return kPlotSize;
    }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &) override
    {
        // The plot sizes its text by the device's own resolution: it draws
        // in device pixels, whatever scale printing has set.
        const QRect device = painter->transform().mapRect(rect).toRect();
        // The layout goes on painting with this painter after the plot, so its transform has to be
        // restored.
        painter->save();
        painter->setTransform(QTransform());
        m_plot->render(painter, device);
        painter->restore();
    }

private:
    std::unique_ptr<PlanPlot> m_plot;
};

// The command line's HTML, less what Qt's rich text cannot show: the style
// sheet (given as the document's own), and the SVG, which becomes an image
// placeholder for the plot.
QString richText(const text::Document &document)
{
    QString html = QString::fromStdString(text::html(document));
    html.remove(
        QRegularExpression(QStringLiteral("<style>.*</style>"), QRegularExpression::DotMatchesEverythingOption));
    // The match is greedy and spans lines: it runs from the first opening svg tag to the last
    // closing one. That suits a document with a single drawing; with two, the text between them
    // would be swallowed as well.
    html.replace(QRegularExpression(QStringLiteral("<svg .*</svg>"), QRegularExpression::DotMatchesEverythingOption),
                 QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                     .arg(kPlotUrl)
                     .arg(kPlotSize.width())
                     .arg(kPlotSize.height()));
    // Only tables whose tag has no attributes are matched. The borders and the width are given as
    // attributes here, since the page's style sheet was removed above.
    html.replace(QStringLiteral("<table>"),
                 QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"));
    return html;
}

QString failure(const QString &path, const QString &reason)
{
    // Both values go into one arg call, so a path that itself contains something like %2 is not
    // taken for a placeholder.
    return QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

Form formForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return Form::Html;
    if (suffix == u"odt")
        return Form::Odt;
    return Form::Pdf;
}

std::unique_ptr<QTextDocument> textDocument(const text::Document &document, PlotAs plotAs)
{
    auto doc = std::make_unique<QTextDocument>();
    // Has to be set before setHtml below, because a default style sheet applies only to HTML
    // inserted after it.
    doc->setDefaultStyleSheet(QStringLiteral("h1 { font-size: x-large; } h2 { font-size: large; } "
                                             ".meta { color: #444444; } .answer { font-weight: bold; } "
                                             ".analysis { font-weight: bold; } th { text-align: left; } "
                                             "caption { font-style: italic; }"));
    doc->setMetaInformation(QTextDocument::DocumentTitle, QString::fromStdString(document.title));
    std::unique_ptr<PlanPlot> plot = planPlot(document.plot);
    if (plotAs == PlotAs::Image) {
        // Twice the plot's size, 1280 by 780 pixels, with a device pixel ratio of 2: the painter
        // still works in 640 by 390 units, and the picture comes out sharper. The format has no
        // transparency, so the ground is filled white first.
        QImage image((kPlotSize * 2).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        plot->render(&painter, QRect(QPoint(0, 0), kPlotSize.toSize()));
        // The painter must let go of the image before the image is handed over as a resource.
        painter.end();
        doc->addResource(QTextDocument::ImageResource, QUrl(kPlotUrl), image);
    }
    doc->setHtml(richText(document));
    if (plotAs == PlotAs::Drawing) {
        // The document becomes the handler's parent, and the handler takes over the plot, so the
        // drawing lives exactly as long as the document that shows it. It is registered before the
        // object is inserted, so that the layout can ask for its size.
        auto *handler = new PlotObject(std::move(plot), doc.get());
        doc->documentLayout()->registerHandler(kPlotObject, handler);
        // The placeholder image becomes the drawn plot.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Other images are passed over; only the one with the placeholder's name is
                // replaced.
                if (!fragment.charFormat().isImageFormat() || fragment.charFormat().toImageFormat().name() != kPlotUrl)
                    continue;
                QTextCursor cursor(doc.get());
                cursor.setPosition(fragment.position());
                // An image takes up one character in the document. Selecting that character makes
                // insertText below replace it instead of adding the object beside it.
                cursor.setPosition(fragment.position() + 1, QTextCursor::KeepAnchor);
                QTextCharFormat object;
                object.setObjectType(kPlotObject);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
                // Leaves at once: the insertion changed the blocks and fragments being walked, so
                // the iterators must not be used any further.
                return doc;
            }
        }
    }
    return doc;
}

bool save(const text::Document &document, const QString &path, Form form, QString *error)
{
    // The bytes go to a temporary file beside the target. Until commit() succeeds, an existing
    // file at the path keeps its old contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failure(path, file.errorString());
        return false;
    }
    bool written = true;
    switch (form) {
    case Form::Html: {
        const std::string html = text::html(document);
        // A short write counts as a failure, not only a write that returns an error.
        written = file.write(html.data(), qint64(html.size())) == qint64(html.size());
        break;
    }
    case Form::Pdf: {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        writer.setTitle(QString::fromStdString(document.title));
        writer.setCreator(QString::fromStdString(document.program));
        writer.setResolution(300);
        const std::unique_ptr<QTextDocument> doc = textDocument(document, PlotAs::Drawing);
        // print() returns nothing, so written stays true on this path; a write error that the
        // QSaveFile has met makes commit() fail below.
        doc->print(&writer);
        break;
    }
    case Form::Odt: {
        const std::unique_ptr<QTextDocument> doc = textDocument(document, PlotAs::Image);
        // The ODF writer closes its device when done, which a QSaveFile
        // refuses: the zip is made in memory first.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        written = writer.write(doc.get());
        const QByteArray bytes = buffer.data();
        // The && keeps a failed conversion from being written out: the file is touched only when
        // the whole document was made in the buffer.
        written = written && file.write(bytes) == bytes.size();
        break;
    }
    }
    if (!written) {
        // Discards the temporary file, so a partial report does not take the target's place.
        file.cancelWriting();
        if (error)
            *error = failure(path, file.errorString().isEmpty() ? QStringLiteral("it could not be written")
                                                                : file.errorString());
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = failure(path, file.errorString());
        return false;
    }
    return true;
}

void printWithPreview(const text::Document &document, QWidget *parent)
{
    const std::unique_ptr<QTextDocument> doc = textDocument(document, PlotAs::Drawing);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(document.title));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(QStringLiteral("Print planning report"));
    // The preview asks for the pages anew whenever it has to repaint, for instance after a change
    // of page size, and the same document is printed each time. Capturing it by reference holds
    // because exec() returns before the document goes out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&doc](QPrinter *target) { doc->print(target); });
    preview.exec();
}

} // namespace reportdocument

#include "reportdocument.moc"
