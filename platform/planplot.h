// A small line plot drawn with QPainter alone: named curves over a linear or
// logarithmic x axis and a linear or logarithmic y axis, one marked point with thin guide
// lines to both axes, axis titles, and a legend above the plot area (never
// over the curves). It knows nothing of what the numbers mean.
//
// One render() paints the widget, a PNG and a PDF page alike. Text takes the
// widget's font, converted to points, so it keeps its size on any device;
// lines are measured in 1/96 inch, so they keep their weight at a scale
// factor of 2 and in a PDF. Colours come from the widget's palette: Base
// behind everything, Text for axes, labels and the marked point; each
// curve's colour is made to contrast at least 3:1 (WCAG) with Base, darker
// on a light Base and lighter on a dark one.
//
// Curves differ by colour, dash pattern and point shape together, so they
// can be told apart without colour (colour-blind readers, greyscale print).
//
// Points that cannot be drawn are skipped and leave a gap in their curve:
// NaN or infinite coordinates, and x or y <= 0 on a logarithmic axis. With no
// drawable curve point at all, the placeholder text is shown instead.
//
// Axes: each runs over the drawable curve points and the marker, each end
// moved out to the next tick (linear) or decade (logarithmic) when that adds
// at most 5% to the length, and to the ticks or decades around the data when
// fewer than two labelled ticks would lie on it. A range of one value is
// widened around it (linear: by 10% of the value, or 1 around 0;
// logarithmic: to the decades around it, one more either side of a power of
// ten), so a flat curve does not lie on the frame.
//  - linear: ticks at multiples of 1, 2 or 5 x 10^k (see linearTicks), as
//    many as leave each label room.
//  - logarithmic: decades labelled as in decadeLabel (every 2nd, 3rd, 5th,
//    ... when they would crowd; unlabelled decade ticks dropped below 4
//    units a decade), minor ticks at 2..9 when a decade is 24 units long,
//    labels at 2 and 5 when they have room; the room is the labels' widths
//    on the x axis and 1.5 lines on the y axis.
//
// Accessibility: it takes the keyboard focus by Tab and click (a focus frame
// shows) and has no keys of its own. Assistive technology sees a chart whose
// name and description are the widget's accessibleName and
// accessibleDescription; set them to say in words what the plot shows and
// where the same figures are in a table.
#pragma once

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

class QFontMetricsF;

class PlanPlot : public QWidget
{
    Q_OBJECT

public:
    struct Series {
        // The legend's text; a series without a name has no legend entry.
        QString name;
        // Joined in the order given.
        QList<QPointF> points;
        // One of styleCount() looks (colour, dash pattern, point shape),
        // taken modulo styleCount(): 0 is solid with circles, 1 dashed with
        // squares, 2 dash-dotted with triangles, 3 dotted with diamonds, 4
        // long-dashed with downward triangles, 5 dash-dot-dotted with crosses,
        // 6 long-dash-dotted with plus signs.
        int style = 0;
    };

    explicit PlanPlot(QWidget *parent = nullptr);

    void setSeries(const QList<Series> &series);
    const QList<Series> &series() const { return m_series; }

    void setAxisTitles(const QString &x, const QString &y);
    QString xTitle() const { return m_xTitle; }
    QString yTitle() const { return m_yTitle; }

    // The point to single out (the current input): a ring with guide lines
    // to both axes, and the label as a legend entry. std::nullopt removes
    // it. It is not drawn where a curve point would be skipped.
    void setMarker(std::optional<QPointF> point, const QString &label = QString());
    std::optional<QPointF> marker() const { return m_marker; }
    QString markerLabel() const { return m_markerLabel; }

    void setLogY(bool logarithmic);
    bool logY() const { return m_logY; }
    void setLogX(bool logarithmic);
    bool logX() const { return m_logX; }

    // Shown, centred, while there is nothing to plot; an empty text leaves
    // the area blank. Default: "No plot for these inputs".
    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholder; }

    // Removes the series, the marker and the axis titles.
    void clear();

    // True when at least one curve point can be drawn.
    bool hasPlot() const;

    // Draws the whole plot (or the placeholder) into target, in painter
    // coordinates, on Base; the painter's state is restored afterwards. The
    // focus frame is the widget's own and is not drawn here.
    void render(QPainter *painter, const QRect &target) const;
    using QWidget::render;

    // Where render() puts a data point, and the plot area inside the axes,
    // when drawing into target on device (nullptr: this widget). x grows to
    // the right and y upwards across the plot area; the axes' ends lie on its
    // edges. NaN coordinates for a point that would be skipped, and for
    // everything while hasPlot() is false.
    QPointF toPixel(QPointF data, const QRect &target, const QPaintDevice *device = nullptr) const;
    QRectF plotArea(const QRect &target, const QPaintDevice *device = nullptr) const;

    // An image of pixels (each side 1..16384), written as PNG through a
    // QSaveFile: a failure leaves no file, or the old one unchanged. The
    // plot fills the image at the image's proportions, magnified by its size
    // over 520x320 (the smaller ratio, at least 1x, at most 4x), so a
    // 1040x640 image looks like a 520x320 widget at a scale factor of 2. On
    // failure, *error (when given) names the file and the reason.
    bool savePng(const QString &path, QSize pixels, QString *error) const;
    // One A4 landscape page with 15 mm margins, filled by the plot; the
    // document's title is the accessible name, else "<y> against <x>".
    // Written and reported as savePng does.
    bool savePdf(const QString &path, QString *error) const;

    static int styleCount();
    // The colour a style's curve is drawn in on this widget's Base.
    QColor styleColor(int style) const;

    // The ticks around [lo, hi] (lo < hi, both finite; otherwise {lo, hi}):
    // the step s is the least of 1, 2, 5 x 10^k for which floor(lo / s) to
    // ceil(hi / s) make at most maxIntervals intervals (taken as at least 1,
    // and at least 2 when lo < 0 < hi), and the ticks are those multiples of
    // s, in order; a quotient within rounding of a whole number counts as
    // that number. An axis shows those of them that lie on it.
    // linearTicks(0, 10, 5) -> {0, 2, 4, 6, 8, 10};
    // linearTicks(-3, 7, 4) -> {-5, 0, 5, 10};
    // linearTicks(0.3, 0.7, 4) -> {0.3, 0.4, 0.5, 0.6, 0.7}.
    static QList<double> linearTicks(double lo, double hi, int maxIntervals);

    // The label of the decade 10^exponent: plain from 0.001 to 1000, with a
    // superscript power beyond. decadeLabel(0) -> "1"; decadeLabel(3) ->
    // "1000"; decadeLabel(4) -> "10⁴"; decadeLabel(-3) -> "0.001";
    // decadeLabel(-4) -> "10⁻⁴" (the decimal point is the locale's).
    static QString decadeLabel(int exponent, const QLocale &locale = QLocale());

    QSize sizeHint() const override;
    // Room for the labels at the widget's font.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout;
    struct Extent;
    struct LegendRow;
    Layout layout(const QRect &target, const QPaintDevice *device) const;
    Extent extent() const;
    QList<LegendRow> legendRows(const Extent &data, const QFontMetricsF &fm, qreal width, qreal u) const;
    static qreal placeYAxis(Layout &l, const Extent &data, const QFontMetricsF &tfm, const QLocale &loc);
    static void placeXAxis(Layout &l, const Extent &data, qreal left, qreal end, qreal guess, const QFontMetricsF &tfm,
                           const QLocale &loc);
    static void placeLegend(Layout &l, const QList<LegendRow> &rows, const QRectF &target, qreal rowHeight,
                            qreal rowGap);
    bool drawable(QPointF point) const;

    static void drawGridAndAxes(QPainter *painter, const Layout &l, const QColor &base, const QColor &ink);
    void drawLabelsAndTitles(QPainter *painter, const Layout &l, const QRect &target, const QColor &ink) const;
    void drawCurves(QPainter *painter, const Layout &l, const QColor &base) const;
    void drawMarker(QPainter *painter, const Layout &l, const QColor &ink, const QColor &base) const;
    void drawLegend(QPainter *painter, const Layout &l, const QColor &ink, const QColor &base) const;

    QList<Series> m_series;
    QString m_xTitle;
    QString m_yTitle;
    std::optional<QPointF> m_marker;
    QString m_markerLabel;
    QString m_placeholder;
    bool m_logY = false;
    bool m_logX = false;
};
