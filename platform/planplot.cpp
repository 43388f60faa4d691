#include "platform/planplot.h"

#include "platform/contrast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr QSize kHint{520, 320};
constexpr int kMaxImageSide = 16384;

// Lengths in 1/96 inch; Layout::u turns them into painter units.
constexpr qreal kPad = 8;
constexpr qreal kMajorTick = 6;
constexpr qreal kMinorTick = 3;
constexpr qreal kLabelGap = 4;
constexpr qreal kTitleGap = 6;
constexpr qreal kLegendGap = 10;
constexpr qreal kSampleWidth = 28;
constexpr qreal kSampleGap = 6;
constexpr qreal kEntryGap = 16;
constexpr qreal kCurveWidth = 2;
constexpr qreal kPointRadius = 3.5;
constexpr qreal kRingRadius = 6;
constexpr qreal kShapeSpacing = 60;
// How far, as a share of the data's range, an axis reaches on to a round end.
constexpr double kEndReach = 0.05;

enum class Shape { Circle, Square, TriangleUp, Diamond, TriangleDown, Cross, Plus };

struct Look {
    QRgb colour;
    int dashCount;               // 0: solid
    std::array<qreal, 6> dashes; // in pen widths
    Shape shape;
};

// Okabe and Ito's colours, which most colour-blind readers tell apart; the
// dash and the shape tell them apart in grey.
constexpr Look kLooks[] = {
    {0x0072B2, 0, {}, Shape::Circle},
    {0xD55E00, 2, {4, 2}, Shape::Square},
    {0x009E73, 4, {5, 2, 1, 2}, Shape::TriangleUp},
    {0xCC79A7, 2, {1, 1.5}, Shape::Diamond},
    {0xE69F00, 2, {8, 3}, Shape::TriangleDown},
    {0x56B4E9, 6, {5, 2, 1, 2, 1, 2}, Shape::Cross},
    // Okabe and Ito's yellow, darkened on a light Base to contrast.
    {0xF0E442, 4, {8, 2, 2, 2}, Shape::Plus},
};
constexpr int kLookCount = int(std::size(kLooks));

const Look &lookOf(int style)
{
    return kLooks[((style % kLookCount) + kLookCount) % kLookCount];
}

// 3.5 rather than 3 leaves room for anti-aliasing and 8-bit rounding. Above
// a luminance of 0.18, black gives more contrast than white.
QColor readableOn(const QColor &colour, const QColor &base)
{
    constexpr qreal kWanted = 3.5;
    if (contrast::ratio(colour, base) >= kWanted)
        return colour;
    const QColor towards = contrast::luminance(base) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step < 20; ++step) {
        const QColor c = contrast::mixed(colour, towards, step / 20.0);
        if (contrast::ratio(c, base) >= kWanted)
            return c;
    }
    return towards;
}

// A pixel-sized font would keep its pixels on a PDF page and shrink to a speck.
QFont pointSized(QFont font)
{
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

QString superscript(int n)
{
    static const QString digits = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString out;
    for (const QChar c : QString::number(n))
        out += c == u'-' ? QChar(u'⁻') : digits.at(c.digitValue());
    return out;
}

QString powerOfTen(int exponent)
{
    return QStringLiteral("10") + superscript(exponent);
}

QLocale plainLocale(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString minorLabel(int mantissa, int exponent, const QLocale &locale)
{
    if (exponent >= -3 && exponent <= 3)
        return locale.toString(mantissa * std::pow(10.0, exponent), 'f', std::max(0, -exponent));
    return QString::number(mantissa) + u'×' + powerOfTen(exponent);
}

// One format for the whole axis: plain while the digits stay few, else every
// label as a multiple of the largest tick's power of ten.
QStringList linearLabels(const QList<double> &ticks, const QLocale &locale)
{
    QStringList labels;
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 0;
    if (!(std::isfinite(step) && step > 0)) {
        for (double t : ticks)
            labels << locale.toString(t, 'g', 6);
        return labels;
    }
    double largest = 0;
    for (double t : ticks)
        largest = std::max(largest, std::abs(t));
    const int stepExponent = int(std::floor(std::log10(step) + 1e-9));
    const int topExponent = int(std::floor(std::log10(largest) + 1e-9));
    const bool plain = topExponent < 6 && stepExponent >= -4;
    for (double t : ticks) {
        if (std::abs(t) < step * 1e-6)
            labels << locale.toString(0);
        else if (plain)
            labels << locale.toString(t, 'f', std::max(0, -stepExponent));
        else
            labels << locale.toString(t / std::pow(10.0, topExponent), 'f', std::max(0, topExponent - stepExponent))
                          + u'×' + powerOfTen(topExponent);
    }
    return labels;
}

// A range of one value gets room on both sides.
void widen(double &lo, double &hi)
{
    if (lo != hi)
        return;
    const double d = lo != 0 ? std::abs(lo) * 0.1 : 1;
    lo -= d;
    hi += d;
}

// The data's range [lo, hi] (widened if one value), each end moved out to
// the nearest tick when that lies within kEndReach of the range, or to the
// ticks around it when fewer than two ticks would lie inside. Returns the
// ticks inside.
QList<double> axisTicks(double lo, double hi, int maxIntervals, double &axisLo, double &axisHi)
{
    widen(lo, hi);
    QList<double> all = PlanPlot::linearTicks(lo, hi, maxIntervals);
    axisLo = all.first();
    axisHi = all.last();
    if (all.size() < 3 || !std::isfinite(hi - lo))
        return all;
    const double reach = (hi - lo) * kEndReach;
    const double nearLo = lo - all.first() <= reach ? all.first() : lo;
    const double nearHi = all.last() - hi <= reach ? all.last() : hi;
    const double slack = (all[1] - all[0]) * 1e-9;
    QList<double> inside;
    for (double t : all)
        if (t >= nearLo - slack && t <= nearHi + slack)
            inside << t;
    if (inside.size() < 2)
        return all;
    axisLo = nearLo;
    axisHi = nearHi;
    return inside;
}

// Points along a curve, about one per kShapeSpacing, starting at an offset
// per style so that curves lying on each other still show every shape.
QPolygonF shapePositions(const QPolygonF &curve, qreal spacing, qreal offset)
{
    if (curve.size() == 1)
        return curve;
    qreal total = 0;
    for (int i = 1; i < curve.size(); ++i)
        total += QLineF(curve[i - 1], curve[i]).length();
    QPolygonF at;
    qreal next = total <= offset ? total / 2 : offset;
    qreal walked = 0;
    for (int i = 1; i < curve.size() && next <= total; ++i) {
        const QLineF piece(curve[i - 1], curve[i]);
        const qreal length = piece.length();
        while (next <= walked + length) {
            at << (length > 0 ? piece.pointAt((next - walked) / length) : piece.p1());
            next += spacing;
        }
        walked += length;
    }
    return at;
}

void drawShape(QPainter *painter, Shape shape, QPointF c, qreal r, const QColor &fill, const QColor &halo, qreal u)
{
    painter->setPen(QPen(halo, u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(fill);
    switch (shape) {
    case Shape::Circle: painter->drawEllipse(c, r, r); break;
    case Shape::Square: painter->drawRect(QRectF(c.x() - r * 0.9, c.y() - r * 0.9, r * 1.8, r * 1.8)); break;
    case Shape::TriangleUp:
    case Shape::TriangleDown: {
        const qreal s = shape == Shape::TriangleUp ? 1 : -1;
        const qreal R = r * 1.25;
        painter->drawPolygon(QPolygonF{{c.x(), c.y() - s * R},
                                       {c.x() + R * 0.866, c.y() + s * R * 0.5},
                                       {c.x() - R * 0.866, c.y() + s * R * 0.5}});
        break;
    }
    case Shape::Diamond: {
        const qreal R = r * 1.25;
        painter->drawPolygon(QPolygonF{{c.x(), c.y() - R}, {c.x() + R, c.y()}, {c.x(), c.y() + R}, {c.x() - R, c.y()}});
        break;
    }
    case Shape::Cross:
    case Shape::Plus: {
        // A cross has no inside: its strokes are the colour, the halo under them.
        const qreal R = r * 1.1, P = r * 1.4;
        const bool plus = shape == Shape::Plus;
        const QLineF a = plus ? QLineF(c.x() - P, c.y(), c.x() + P, c.y())
                              : QLineF(c.x() - R, c.y() - R, c.x() + R, c.y() + R),
                     b = plus ? QLineF(c.x(), c.y() - P, c.x(), c.y() + P)
                              : QLineF(c.x() - R, c.y() + R, c.x() + R, c.y() - R);
        painter->setPen(QPen(halo, 4 * u, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(a);
        painter->drawLine(b);
        painter->setPen(QPen(fill, 2 * u, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(a);
        painter->drawLine(b);
        break;
    }
    }
}

// The marked point: a ring unlike any curve's shape.
void drawRing(QPainter *painter, QPointF c, qreal u, const QColor &ink, const QColor &base)
{
    painter->setPen(QPen(ink, 2 * u));
    painter->setBrush(base);
    painter->drawEllipse(c, kRingRadius * u, kRingRadius * u);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    painter->drawEllipse(c, 2 * u, 2 * u);
}

QPen curvePen(const Look &look, const QColor &colour, qreal u)
{
    QPen pen(colour, kCurveWidth * u, Qt::SolidLine, look.dashCount ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
    if (look.dashCount)
        pen.setDashPattern(QList<qreal>(look.dashes.begin(), look.dashes.begin() + look.dashCount));
    return pen;
}

// Crisp one-unit lines: on the middle of a pixel.
qreal snap(qreal v)
{
    return std::floor(v) + 0.5;
}

// A tick at a level along its axis: the value on a linear axis, the exponent
// of ten on a logarithmic one.
struct AxisTick {
    double level;
    QString label;
    bool major;
    bool named;
};

// An axis's ends (levels, like its ticks) and its ticks.
struct Axis {
    double lo = 0;
    double hi = 1;
    QList<AxisTick> ticks;
};

// The ticks of a logarithmic axis from 10^lo to 10^hi (lo < hi, exponents)
// over `length` painter units: a tick at every decade, labelled every 1st,
// 2nd, 3rd, 5th, ... so that each labelled decade has `decadeRoom` along the
// axis; minor ticks at 2..9 when a decade is 24 units long, labelled at 2 and
// 5 when the step from 1 to 2 has `twoFiveRoom`.
QList<AxisTick> logTicks(double lo, double hi, qreal length, qreal decadeRoom, qreal twoFiveRoom, qreal u,
                         const QLocale &loc)
{
    constexpr double kSlack = 1e-9;
    const qreal decade = length / (hi - lo);
    int every = 1;
    for (int m : {1, 2, 3, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000}) {
        every = m;
        if (m * decade >= decadeRoom)
            break;
    }
    const bool minor = decade >= 24 * u;
    const bool labelTwoFive = decade * std::log10(2.0) >= twoFiveRoom;
    QList<AxisTick> ticks;
    for (int k = int(std::floor(lo)); k <= int(std::floor(hi + kSlack)); ++k) {
        const bool named = ((k % every) + every) % every == 0;
        if (k >= lo - kSlack && (named || decade >= 4 * u))
            ticks.append({double(k), named ? PlanPlot::decadeLabel(k, loc) : QString(), true, named});
        for (int j = 2; minor && j <= 9; ++j) {
            const double level = k + std::log10(double(j));
            if (level < lo - kSlack || level > hi + kSlack)
                continue;
            const bool twoFive = labelTwoFive && (j == 2 || j == 5);
            ticks.append({level, twoFive ? minorLabel(j, k, loc) : QString(), false, twoFive});
        }
    }
    return ticks;
}

int labelledCount(const QList<AxisTick> &ticks)
{
    return int(std::count_if(ticks.begin(), ticks.end(), [](const AxisTick &t) { return t.named; }));
}

qreal widestLabel(const QList<AxisTick> &ticks, const QFontMetricsF &fm)
{
    qreal widest = 0;
    for (const AxisTick &tick : ticks)
        widest = std::max(widest, fm.horizontalAdvance(tick.label));
    return widest;
}

// The ends of a logarithmic axis, as exponents: the decades around the data
// (lo, hi) and, where the data's ends are kept, the ends near it.
struct Decades {
    double lo;
    double hi;
    double nearLo;
    double nearHi;
};

// The decades around the data's [min, max] (both > 0), one more either side
// of a single power of ten; each end kept at the data when the next decade
// lies further than kEndReach of the range.
Decades logEnds(double min, double max)
{
    const double dlo = std::log10(min);
    const double dhi = std::log10(max);
    const bool single = !(min < max);
    Decades d{std::floor(dlo), std::ceil(dhi), 0, 0};
    if (d.lo == d.hi) {
        --d.lo;
        ++d.hi;
    }
    d.nearLo = d.lo;
    d.nearHi = d.hi;
    if (!single) {
        const double reach = (dhi - dlo) * kEndReach;
        d.nearLo = dlo - d.lo <= reach ? d.lo : dlo;
        d.nearHi = d.hi - dhi <= reach ? d.hi : dhi;
    }
    return d;
}

// A logarithmic axis: ends near the data, or the decades around it when
// fewer than two labels would show there.
Axis logAxis(const Decades &d, qreal length, qreal decadeRoom, qreal twoFiveRoom, qreal u, const QLocale &loc)
{
    Axis axis{d.nearLo, d.nearHi, logTicks(d.nearLo, d.nearHi, length, decadeRoom, twoFiveRoom, u, loc)};
    if (labelledCount(axis.ticks) < 2)
        axis = {d.lo, d.hi, logTicks(d.lo, d.hi, length, decadeRoom, twoFiveRoom, u, loc)};
    return axis;
}

// A linear axis over the data's [min, max] with at most maxIntervals steps,
// every tick labelled and on the grid.
Axis linearAxis(double min, double max, int maxIntervals, const QLocale &loc)
{
    Axis axis;
    const QList<double> ticks = axisTicks(min, max, maxIntervals, axis.lo, axis.hi);
    const QStringList labels = linearLabels(ticks, loc);
    for (int i = 0; i < ticks.size(); ++i)
        axis.ticks.append({ticks[i], labels[i], true, true});
    return axis;
}

// Side by side, x labels need their widths apart: fewer ticks until every
// label has room.
Axis linearXAxis(double min, double max, qreal width, const QFontMetricsF &tfm, const QLocale &loc, qreal u)
{
    int maxIntervals = std::max(1, int(width / (tfm.horizontalAdvance(QStringLiteral("0000")) + 12 * u)));
    for (;;) {
        Axis axis = linearAxis(min, max, maxIntervals, loc);
        const QList<AxisTick> &ticks = axis.ticks;
        if (ticks.size() < 2 || maxIntervals <= 1
            || width * (ticks[1].level - ticks[0].level) / (axis.hi - axis.lo) >= widestLabel(ticks, tfm) + 12 * u)
            return axis;
        maxIntervals = std::min(maxIntervals - 1, int(ticks.size()) - 1);
    }
}

// Decades labelled as far apart as the widest label they could have needs.
Axis logXAxis(double min, double max, qreal width, const QFontMetricsF &tfm, const QLocale &loc, qreal u)
{
    const Decades d = logEnds(min, max);
    qreal decadeRoom = 0, twoFiveRoom = 0;
    for (int k = int(d.lo) - 1; k <= int(d.hi) + 1; ++k) {
        decadeRoom = std::max(decadeRoom, tfm.horizontalAdvance(PlanPlot::decadeLabel(k, loc)));
        twoFiveRoom = std::max(twoFiveRoom, tfm.horizontalAdvance(minorLabel(5, k, loc)));
    }
    return logAxis(d, width, decadeRoom + 12 * u, twoFiveRoom + 12 * u, u, loc);
}

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

QAccessibleInterface *chartFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PlanPlot") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

struct PlanPlot::Layout {
    struct Tick {
        qreal at;
        QString label;
        bool major;
        bool grid;
    };
    struct Entry {
        int series; // -1: the marker
        QString text;
        QRectF box;
    };

    bool valid = false;
    qreal u = 1;
    QFont font;
    QFont tickFont;
    bool log = false;
    bool logX = false;
    QRectF plot;
    // On a logarithmic axis, its ends are exponents of ten.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    QList<Tick> xTicks;
    QList<Tick> yTicks;
    QList<Entry> legend;
    qreal legendHeight = 0;
    qreal xLabelTop = 0;

    qreal mapX(double x) const { return mapXLevel(logX ? std::log10(x) : x); }
    qreal mapXLevel(double v) const { return plot.left() + (v - x0) / (x1 - x0) * plot.width(); }
    qreal mapY(double y) const { return mapLevel(log ? std::log10(y) : y); }
    qreal mapLevel(double v) const { return plot.bottom() - (v - y0) / (y1 - y0) * plot.height(); }
    QPointF map(QPointF p) const { return {mapX(p.x()), mapY(p.y())}; }
    // The axes' lines lie outside the plot area, whose edges are the data's ends.
    qreal axisX() const { return plot.left() - 0.5 * u; }
    qreal axisY() const { return plot.bottom() + 0.5 * u; }
};

// What the axes must reach: the drawable curve points and the marker.
struct PlanPlot::Extent {
    double xmin = std::numeric_limits<double>::infinity();
    double xmax = -xmin;
    double ymin = xmin;
    double ymax = -xmin;
    // Per series: whether it has a drawable point (and so a legend entry).
    QList<bool> shown;
    bool marked = false;

    void take(QPointF p)
    {
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y());
        ymax = std::max(ymax, p.y());
    }
};

// Entries' boxes are relative to the row's left until placeLegend.
struct PlanPlot::LegendRow {
    QList<Layout::Entry> entries;
    qreal width = 0;
};

PlanPlot::PlanPlot(QWidget *parent) : QWidget(parent), m_placeholder(tr("No plot for these inputs"))
{
    static const bool installed = [] {
        QAccessible::installFactory(chartFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The legend, and so the size hints, follow the series and the marker.
void PlanPlot::setSeries(const QList<Series> &series)
{
    m_series = series;
    updateGeometry();
    update();
}

void PlanPlot::setAxisTitles(const QString &x, const QString &y)
{
    m_xTitle = x;
    m_yTitle = y;
    update();
}

void PlanPlot::setMarker(std::optional<QPointF> point, const QString &label)
{
    m_marker = point;
    m_markerLabel = point ? label : QString();
    updateGeometry();
    update();
}

void PlanPlot::setLogY(bool logarithmic)
{
    m_logY = logarithmic;
    updateGeometry();
    update();
}

void PlanPlot::setLogX(bool logarithmic)
{
    m_logX = logarithmic;
    updateGeometry();
    update();
}

void PlanPlot::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    update();
}

void PlanPlot::clear()
{
    m_series.clear();
    m_marker.reset();
    m_markerLabel.clear();
    m_xTitle.clear();
    m_yTitle.clear();
    updateGeometry();
    update();
}

bool PlanPlot::drawable(QPointF p) const
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && (!m_logY || p.y() > 0) && (!m_logX || p.x() > 0);
}

bool PlanPlot::hasPlot() const
{
    for (const Series &s : m_series)
        for (const QPointF &p : s.points)
            if (drawable(p))
                return true;
    return false;
}

int PlanPlot::styleCount()
{
    return kLookCount;
}

QColor PlanPlot::styleColor(int style) const
{
    return readableOn(QColor(lookOf(style).colour), palette().color(QPalette::Base));
}

QList<double> PlanPlot::linearTicks(double lo, double hi, int maxIntervals)
{
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::isfinite(hi - lo)))
        return {lo, hi};
    // Across zero, no step gives fewer than two intervals.
    maxIntervals = std::max(maxIntervals, lo < 0 && hi > 0 ? 2 : 1);
    // A quotient a rounding away from a whole number counts as that number.
    constexpr double kSlack = 1e-9;
    const double raw = (hi - lo) / maxIntervals;
    int exponent = int(std::floor(std::log10(raw)));
    static constexpr double kMantissas[] = {1, 2, 5};
    int m = 0;
    while (m < 3 && kMantissas[m] * std::pow(10.0, exponent) < raw * (1 - 1e-12))
        ++m;
    if (m == 3) {
        m = 0;
        ++exponent;
    }
    const double reach = std::max(std::abs(lo), std::abs(hi));
    for (;;) {
        const double step = kMantissas[m] * std::pow(10.0, exponent);
        const double first = std::floor(lo / step + kSlack);
        const double last = std::ceil(hi / step - kSlack);
        // Past the reach every step gives at most two intervals: a guard.
        if (last - first <= maxIntervals || step >= reach) {
            QList<double> ticks;
            for (double k = first; k <= last; ++k)
                ticks << k * step;
            return ticks;
        }
        if (++m == 3) {
            m = 0;
            ++exponent;
        }
    }
}

QString PlanPlot::decadeLabel(int exponent, const QLocale &locale)
{
    if (exponent >= 0 && exponent <= 3)
        return plainLocale(locale).toString(int(std::lround(std::pow(10.0, exponent))));
    if (exponent < 0 && exponent >= -3)
        return locale.toString(std::pow(10.0, exponent), 'f', -exponent);
    return powerOfTen(exponent);
}

PlanPlot::Extent PlanPlot::extent() const
{
    Extent data;
    data.shown.fill(false, m_series.size());
    for (int i = 0; i < m_series.size(); ++i)
        for (const QPointF &p : m_series[i].points)
            if (drawable(p)) {
                data.take(p);
                data.shown[i] = true;
            }
    // The marker alone makes no plot.
    data.marked = m_marker && drawable(*m_marker) && data.shown.contains(true);
    if (data.marked)
        data.take(*m_marker);
    return data;
}

PlanPlot::Layout PlanPlot::layout(const QRect &target, const QPaintDevice *device) const
{
    Layout l;
    if (!device)
        device = this;
    const qreal u = device->logicalDpiY() / 96.0;
    l.u = u;
    l.font = pointSized(font());
    l.tickFont = l.font;
    l.tickFont.setPointSizeF(l.font.pointSizeF() * 0.9);
    l.log = m_logY;
    l.logX = m_logX;
    const Extent data = extent();
    if (!data.shown.contains(true))
        return l;
    l.valid = true;

    const QFontMetricsF fm(l.font, device);
    const QFontMetricsF tfm(l.tickFont, device);
    const QLocale loc = plainLocale(locale());
    const QRectF t(target);
    const qreal pad = kPad * u;
    const qreal lineH = fm.height();
    const qreal tickH = tfm.height();

    const QList<LegendRow> rows = legendRows(data, fm, std::max<qreal>(t.width() - 2 * pad, 1), u);
    const qreal rowH = std::max(lineH, 2 * kRingRadius * u + 2 * u);
    const qreal rowGap = 3 * u;
    l.legendHeight = rows.isEmpty() ? 0 : rows.size() * rowH + (rows.size() - 1) * rowGap;

    // Top and bottom first: the y labels' density depends on the height,
    // and the left margin on the y labels.
    const qreal top = std::ceil(t.top() + pad + (l.legendHeight > 0 ? l.legendHeight + kLegendGap * u : 0) + tickH / 2);
    const qreal bottom = std::floor(t.bottom() - pad - (m_xTitle.isEmpty() ? 0 : lineH + kLabelGap * u) - tickH
                                    - (kMajorTick + kLabelGap + 1) * u);
    l.plot = QRectF(t.left(), top, 1, std::max<qreal>(bottom - top, 1));
    const qreal yLabelW = placeYAxis(l, data, tfm, loc);
    const qreal left = std::ceil(t.left() + pad + (m_yTitle.isEmpty() ? 0 : lineH + kTitleGap * u) + yLabelW
                                 + (kLabelGap + kMajorTick + 1) * u);
    placeXAxis(l, data, left, t.right(), 2 * lineH, tfm, loc);
    placeLegend(l, rows, t, rowH, rowGap);
    return l;
}

// The legend's entries flowed into rows of at most `width`: a series with a
// drawable point and a name, then the marker with a label. A text too long
// for a row of its own is elided.
QList<PlanPlot::LegendRow> PlanPlot::legendRows(const Extent &data, const QFontMetricsF &fm, qreal width, qreal u) const
{
    QList<LegendRow> rows;
    const qreal sample = (kSampleWidth + kSampleGap) * u;
    const auto addEntry = [&](int series, const QString &text) {
        const QString shownText = fm.elidedText(text, Qt::ElideRight, std::max<qreal>(width - sample, 0));
        const qreal entryWidth = sample + fm.horizontalAdvance(shownText);
        if (rows.isEmpty() || rows.last().width + kEntryGap * u + entryWidth > width)
            rows.append(LegendRow{});
        LegendRow &row = rows.last();
        if (!row.entries.isEmpty())
            row.width += kEntryGap * u;
        row.entries.append({series, shownText, QRectF(row.width, 0, entryWidth, 0)});
        row.width += entryWidth;
    };
    for (int i = 0; i < m_series.size(); ++i)
        if (data.shown[i] && !m_series[i].name.isEmpty())
            addEntry(i, m_series[i].name);
    if (data.marked && !m_markerLabel.isEmpty())
        addEntry(-1, m_markerLabel);
    return rows;
}

// The y axis over the plot area's top and height (set before), labels a
// line and a half apart. Returns the widest label's width, which sets the
// left margin.
qreal PlanPlot::placeYAxis(Layout &l, const Extent &data, const QFontMetricsF &tfm, const QLocale &loc)
{
    const qreal plotH = l.plot.height();
    const qreal tickH = tfm.height();
    const Axis axis = l.log ? logAxis(logEnds(data.ymin, data.ymax), plotH, 1.5 * tickH, 1.5 * tickH, l.u, loc)
                            : linearAxis(data.ymin, data.ymax, std::max(1, int(plotH / (2.5 * tickH))), loc);
    l.y0 = axis.lo;
    l.y1 = axis.hi;
    for (const AxisTick &tick : axis.ticks)
        l.yTicks.append({l.mapLevel(tick.level), tick.label, tick.major, tick.named});
    return widestLabel(axis.ticks, tfm);
}

// The x axis and the plot area's width, from `left` towards `end`. A label
// is centred on its tick, the last one maybe on the right end, so the right
// margin is half of the widest label: the axis is placed once with a margin
// of `guess` to learn that label, then again over the width that is left.
void PlanPlot::placeXAxis(Layout &l, const Extent &data, qreal left, qreal end, qreal guess, const QFontMetricsF &tfm,
                          const QLocale &loc)
{
    const qreal u = l.u;
    const qreal pad = kPad * u;
    const auto place = [&](qreal width) {
        return l.logX ? logXAxis(data.xmin, data.xmax, width, tfm, loc, u)
                      : linearXAxis(data.xmin, data.xmax, width, tfm, loc, u);
    };
    const qreal widest = widestLabel(place(end - pad - guess - left).ticks, tfm);
    const qreal right = std::floor(end - std::max(pad, widest / 2 + 2 * u));
    const Axis axis = place(right - left);
    l.x0 = axis.lo;
    l.x1 = axis.hi;
    l.plot = QRectF(left, l.plot.top(), std::max<qreal>(right - left, 1), l.plot.height());
    for (const AxisTick &tick : axis.ticks)
        l.xTicks.append({l.mapXLevel(tick.level), tick.label, tick.major, tick.named});
    l.xLabelTop = l.plot.bottom() + (1 + kMajorTick + kLabelGap) * u;
}

// Each legend row centred over the plot area, within the target.
void PlanPlot::placeLegend(Layout &l, const QList<LegendRow> &rows, const QRectF &target, qreal rowHeight, qreal rowGap)
{
    const qreal pad = kPad * l.u;
    qreal y = target.top() + pad;
    for (const LegendRow &row : rows) {
        const qreal x = std::clamp(l.plot.center().x() - row.width / 2, target.left() + pad,
                                   std::max(target.left() + pad, target.right() - pad - row.width));
        for (Layout::Entry entry : row.entries) {
            entry.box = QRectF(x + entry.box.left(), y, entry.box.width(), rowHeight);
            l.legend.append(entry);
        }
        y += rowHeight + rowGap;
    }
}
void PlanPlot::render(QPainter *painter, const QRect &target) const
{
    painter->save();
    const QColor base = palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    painter->fillRect(target, base);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    const Layout l = layout(target, painter->device());
    if (!l.valid) {
        if (!m_placeholder.isEmpty()) {
            const qreal pad = kPad * l.u;
            painter->setFont(l.font);
            painter->setPen(ink);
            painter->drawText(QRectF(target).adjusted(pad, pad, -pad, -pad), Qt::AlignCenter | Qt::TextWordWrap,
                              m_placeholder);
        }
        painter->restore();
        return;
    }
    // Back to front: the grid behind the curves, the marker over them.
    drawGridAndAxes(painter, l, base, ink);
    drawLabelsAndTitles(painter, l, target, ink);
    drawCurves(painter, l, base);
    drawMarker(painter, l, ink, base);
    drawLegend(painter, l, ink, base);
    painter->restore();
}

void PlanPlot::drawGridAndAxes(QPainter *painter, const Layout &l, const QColor &base, const QColor &ink)
{
    const QRectF &plot = l.plot;
    const qreal u = l.u;
    // Grid lines faint enough that curves stay in front; none over the axes.
    painter->setPen(QPen(contrast::mixed(base, ink, 0.14), u, Qt::SolidLine, Qt::FlatCap));
    for (const Layout::Tick &tick : l.yTicks)
        if (tick.grid && tick.at < plot.bottom() - u)
            painter->drawLine(QPointF(plot.left(), snap(tick.at)), QPointF(plot.right(), snap(tick.at)));
    for (const Layout::Tick &tick : l.xTicks)
        if (tick.grid && tick.at > plot.left() + u)
            painter->drawLine(QPointF(snap(tick.at), plot.top()), QPointF(snap(tick.at), plot.bottom()));

    const qreal axisX = l.axisX();
    const qreal axisY = l.axisY();
    painter->setPen(QPen(ink, u, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(QPointF(axisX, plot.top()), QPointF(axisX, plot.bottom() + u));
    painter->drawLine(QPointF(plot.left() - u, axisY), QPointF(plot.right(), axisY));
    for (const Layout::Tick &tick : l.yTicks) {
        const qreal length = (tick.major ? kMajorTick : kMinorTick) * u;
        painter->drawLine(QPointF(axisX, snap(tick.at)), QPointF(axisX - length, snap(tick.at)));
    }
    for (const Layout::Tick &tick : l.xTicks) {
        const qreal length = (tick.major ? kMajorTick : kMinorTick) * u;
        painter->drawLine(QPointF(snap(tick.at), axisY), QPointF(snap(tick.at), axisY + length));
    }
}

// y labels right-aligned beside their ticks, x labels centred under theirs;
// the y title turned to run up the left edge.
void PlanPlot::drawLabelsAndTitles(QPainter *painter, const Layout &l, const QRect &target, const QColor &ink) const
{
    const QRectF &plot = l.plot;
    const qreal u = l.u;
    const QFontMetricsF fm(l.font, painter->device());
    const QFontMetricsF tfm(l.tickFont, painter->device());
    painter->setPen(QPen(ink, u, Qt::SolidLine, Qt::FlatCap));
    painter->setFont(l.tickFont);
    const qreal yLabelRight = l.axisX() - (kMajorTick + kLabelGap) * u;
    for (const Layout::Tick &tick : l.yTicks)
        if (!tick.label.isEmpty())
            painter->drawText(
                QRectF(target.left(), tick.at - tfm.height() / 2, yLabelRight - target.left(), tfm.height()),
                Qt::AlignRight | Qt::AlignVCenter, tick.label);
    for (const Layout::Tick &tick : l.xTicks) {
        if (tick.label.isEmpty())
            continue;
        const qreal w = tfm.horizontalAdvance(tick.label) + 2 * u;
        painter->drawText(QRectF(tick.at - w / 2, l.xLabelTop, w, tfm.height()), Qt::AlignCenter, tick.label);
    }

    painter->setFont(l.font);
    if (!m_xTitle.isEmpty()) {
        const QRectF box(plot.left(), l.xLabelTop + tfm.height() + kLabelGap * u, plot.width(), fm.height());
        painter->drawText(box, Qt::AlignCenter, fm.elidedText(m_xTitle, Qt::ElideRight, box.width()));
    }
    if (!m_yTitle.isEmpty()) {
        painter->save();
        painter->translate(target.left() + kPad * u + fm.height() / 2, plot.center().y());
        painter->rotate(-90);
        const QRectF box(-plot.height() / 2, -fm.height() / 2, plot.height(), fm.height());
        painter->drawText(box, Qt::AlignCenter, fm.elidedText(m_yTitle, Qt::ElideRight, box.width()));
        painter->restore();
    }
}

// Each series as polylines broken where a point cannot be drawn, with its
// shapes along them.
void PlanPlot::drawCurves(QPainter *painter, const Layout &l, const QColor &base) const
{
    const qreal u = l.u;
    for (const Series &series : m_series) {
        const Look &look = lookOf(series.style);
        const QColor colour = readableOn(QColor(look.colour), base);
        QList<QPolygonF> pieces(1);
        for (const QPointF &p : series.points) {
            const QPointF at = drawable(p) ? l.map(p) : QPointF(kNaN, kNaN);
            if (finite(at))
                pieces.last() << at;
            else if (!pieces.last().isEmpty())
                pieces.append(QPolygonF());
        }
        painter->setPen(curvePen(look, colour, u));
        painter->setBrush(Qt::NoBrush);
        for (const QPolygonF &piece : pieces)
            if (piece.size() > 1)
                painter->drawPolyline(piece);
        const int index = ((series.style % kLookCount) + kLookCount) % kLookCount;
        const qreal offset = kShapeSpacing * u * (0.2 + 0.13 * index);
        for (const QPolygonF &piece : pieces)
            if (!piece.isEmpty())
                for (const QPointF &at : shapePositions(piece, kShapeSpacing * u, offset))
                    drawShape(painter, look.shape, at, kPointRadius * u, colour, base, u);
    }
}

// The marked point as a ring, with dashed guides down and left to the axes.
void PlanPlot::drawMarker(QPainter *painter, const Layout &l, const QColor &ink, const QColor &base) const
{
    if (!m_marker || !drawable(*m_marker) || !finite(l.map(*m_marker)))
        return;
    const QPointF at = l.map(*m_marker);
    QPen guide(ink, l.u, Qt::SolidLine, Qt::FlatCap);
    guide.setDashPattern({3, 3});
    painter->setPen(guide);
    painter->drawLine(at, QPointF(at.x(), l.plot.bottom()));
    painter->drawLine(at, QPointF(l.plot.left(), at.y()));
    drawRing(painter, at, l.u, ink, base);
}

// Each entry: a sample of its curve (line and shape) or the marker's ring,
// then its text.
void PlanPlot::drawLegend(QPainter *painter, const Layout &l, const QColor &ink, const QColor &base) const
{
    const qreal u = l.u;
    for (const Layout::Entry &entry : l.legend) {
        const QRectF &box = entry.box;
        const QPointF middle(box.left() + kSampleWidth * u / 2, box.center().y());
        if (entry.series < 0) {
            drawRing(painter, middle, u, ink, base);
        } else {
            const Look &look = lookOf(m_series[entry.series].style);
            const QColor colour = readableOn(QColor(look.colour), base);
            painter->setPen(curvePen(look, colour, u));
            painter->drawLine(QPointF(box.left(), middle.y()), QPointF(box.left() + kSampleWidth * u, middle.y()));
            drawShape(painter, look.shape, middle, kPointRadius * u, colour, base, u);
        }
        painter->setPen(ink);
        painter->drawText(QRectF(box.left() + (kSampleWidth + kSampleGap) * u, box.top(),
                                 box.width() - (kSampleWidth + kSampleGap) * u + u, box.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
}

QPointF PlanPlot::toPixel(QPointF data, const QRect &target, const QPaintDevice *device) const
{
    const Layout l = layout(target, device);
    if (!l.valid || !drawable(data))
        return {kNaN, kNaN};
    return l.map(data);
}

QRectF PlanPlot::plotArea(const QRect &target, const QPaintDevice *device) const
{
    const Layout l = layout(target, device);
    return l.valid ? l.plot : QRectF(kNaN, kNaN, kNaN, kNaN);
}

bool PlanPlot::savePng(const QString &path, QSize pixels, QString *error) const
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = tr("Cannot write “%1”: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > kMaxImageSide || pixels.height() > kMaxImageSide)
        return fail(tr("%1×%2 pixels is not an image size from 1×1 to %3×%3")
                        .arg(pixels.width())
                        .arg(pixels.height())
                        .arg(kMaxImageSide));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return fail(tr("not enough memory for an image of %1×%2 pixels").arg(pixels.width()).arg(pixels.height()));
    image.fill(palette().color(QPalette::Base));
    const qreal scale =
        std::clamp(std::min(pixels.width() / qreal(kHint.width()), pixels.height() / qreal(kHint.height())), 1.0, 4.0);
    image.setDevicePixelRatio(scale);
    {
        QPainter painter(&image);
        render(&painter, QRect(0, 0, int(pixels.width() / scale), int(pixels.height() / scale)));
    }
    image.setDevicePixelRatio(1);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool PlanPlot::savePdf(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = tr("Cannot write “%1”: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    QString title = accessibleName();
    if (title.isEmpty())
        title = m_xTitle.isEmpty() || m_yTitle.isEmpty() ? m_yTitle + m_xTitle
                                                         : tr("%1 against %2").arg(m_yTitle, m_xTitle);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    bool drawn = false;
    {
        QPdfWriter writer(&file);
        // Fine enough that snapping lines to whole units moves nothing visibly.
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (painter.begin(&writer)) {
            const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
            render(&painter, QRect(QPoint(0, 0), page.size()));
            drawn = painter.end();
        }
    }
    if (!drawn) {
        file.cancelWriting();
        return fail(tr("the PDF could not be drawn"));
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Both grow with the font and make room for the legend above a plot area
// of a useful height.
QSize PlanPlot::sizeHint() const
{
    const int h = fontMetrics().height();
    const int width = std::max(kHint.width(), 30 * h);
    const Layout l = layout(QRect(0, 0, width, 1000), this);
    const int legend = l.valid ? int(std::ceil(l.legendHeight)) : 0;
    return QSize(width, std::max({kHint.height(), 18 * h, 15 * h + legend})).expandedTo(minimumSizeHint());
}

QSize PlanPlot::minimumSizeHint() const
{
    const int h = fontMetrics().height();
    const int width = 16 * h;
    const Layout l = layout(QRect(0, 0, width, 1000), this);
    const int legend = l.valid ? int(std::ceil(l.legendHeight)) : 0;
    return {width, 10 * h + legend};
}

void PlanPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(&painter, rect());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PlanPlot::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        updateGeometry();
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::StyleChange: update(); break;
    default: break;
    }
    QWidget::changeEvent(event);
}
