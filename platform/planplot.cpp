#include "planplot.h"

#include "contrast.h"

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

enum class Shape { Circle, Square, TriangleUp, Diamond, TriangleDown, Cross };

struct Look
{
    QRgb colour;
    int dashCount; // 0: solid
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
    case Shape::Circle:
        painter->drawEllipse(c, r, r);
        break;
    case Shape::Square:
        painter->drawRect(QRectF(c.x() - r * 0.9, c.y() - r * 0.9, r * 1.8, r * 1.8));
        break;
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
        painter->drawPolygon(
            QPolygonF{{c.x(), c.y() - R}, {c.x() + R, c.y()}, {c.x(), c.y() + R}, {c.x() - R, c.y()}});
        break;
    }
    case Shape::Cross: {
        // A cross has no inside: its strokes are the colour, the halo under them.
        const qreal R = r * 1.1;
        const QLineF a(c.x() - R, c.y() - R, c.x() + R, c.y() + R), b(c.x() - R, c.y() + R, c.x() + R, c.y() - R);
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

// The ticks of a logarithmic axis from 10^lo to 10^hi (lo < hi, exponents)
// over `length` painter units: a tick at every decade, labelled every 1st,
// 2nd, 3rd, 5th, ... so that each labelled decade has `decadeRoom` along the
// axis; minor ticks at 2..9 when a decade is 24 units long, labelled at 2 and
// 5 when the step from 1 to 2 has `twoFiveRoom`. Levels are exponents.
struct LogTick
{
    double level;
    QString label;
    bool major;
    bool named;
};

QList<LogTick> logTicks(double lo, double hi, qreal length, qreal decadeRoom, qreal twoFiveRoom, qreal u,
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
    QList<LogTick> ticks;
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

int labelledCount(const QList<LogTick> &ticks)
{
    return int(std::count_if(ticks.begin(), ticks.end(), [](const LogTick &t) { return t.named; }));
}

// The decades around [dlo, dhi] (exponents), one more either side of a
// single power of ten; each end kept at the data when the next decade lies
// further than kEndReach of the range.
void logEnds(double dlo, double dhi, bool single, double &lo, double &hi, double &nearLo, double &nearHi)
{
    lo = std::floor(dlo);
    hi = std::ceil(dhi);
    if (lo == hi) {
        --lo;
        ++hi;
    }
    nearLo = lo;
    nearHi = hi;
    if (!single) {
        const double reach = (dhi - dlo) * kEndReach;
        nearLo = dlo - lo <= reach ? lo : dlo;
        nearHi = hi - dhi <= reach ? hi : dhi;
    }
}

QAccessibleInterface *chartFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PlanPlot") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

struct PlanPlot::Layout
{
    struct Tick
    {
        qreal at;
        QString label;
        bool major;
        bool grid;
    };
    struct Entry
    {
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
};

PlanPlot::PlanPlot(QWidget *parent)
    : QWidget(parent)
    , m_placeholder(tr("No plot for these inputs"))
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

    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    const auto take = [&](QPointF p) {
        xmin = std::min(xmin, p.x());
        xmax = std::max(xmax, p.x());
        ymin = std::min(ymin, p.y());
        ymax = std::max(ymax, p.y());
    };
    QList<bool> shown(m_series.size(), false);
    for (int i = 0; i < m_series.size(); ++i)
        for (const QPointF &p : m_series[i].points)
            if (drawable(p)) {
                take(p);
                shown[i] = true;
            }
    if (!shown.contains(true))
        return l;
    const bool marked = m_marker && drawable(*m_marker);
    if (marked)
        take(*m_marker);
    l.valid = true;

    const QFontMetricsF fm(l.font, device);
    const QFontMetricsF tfm(l.tickFont, device);
    const QLocale loc = plainLocale(locale());
    const QRectF t(target);
    const qreal pad = kPad * u;
    const qreal lineH = fm.height();
    const qreal tickH = tfm.height();

    // Legend rows, flowed over the whole width.
    struct Row
    {
        QList<Layout::Entry> entries;
        qreal width = 0;
    };
    QList<Row> rows;
    const qreal avail = std::max<qreal>(t.width() - 2 * pad, 1);
    const qreal sample = (kSampleWidth + kSampleGap) * u;
    const auto addEntry = [&](int series, const QString &text) {
        const QString shownText = fm.elidedText(text, Qt::ElideRight, std::max<qreal>(avail - sample, 0));
        const qreal width = sample + fm.horizontalAdvance(shownText);
        if (rows.isEmpty() || rows.last().width + kEntryGap * u + width > avail)
            rows.append(Row{});
        Row &row = rows.last();
        if (!row.entries.isEmpty())
            row.width += kEntryGap * u;
        row.entries.append({series, shownText, QRectF(row.width, 0, width, 0)});
        row.width += width;
    };
    for (int i = 0; i < m_series.size(); ++i)
        if (shown[i] && !m_series[i].name.isEmpty())
            addEntry(i, m_series[i].name);
    if (marked && !m_markerLabel.isEmpty())
        addEntry(-1, m_markerLabel);
    const qreal rowH = std::max(lineH, 2 * kRingRadius * u + 2 * u);
    const qreal rowGap = 3 * u;
    const qreal legendH = rows.isEmpty() ? 0 : rows.size() * rowH + (rows.size() - 1) * rowGap;
    l.legendHeight = legendH;

    // Top and bottom first: the y labels' density depends on the height,
    // and the left margin on the y labels.
    const qreal top = std::ceil(t.top() + pad + (legendH > 0 ? legendH + kLegendGap * u : 0) + tickH / 2);
    const qreal bottom = std::floor(t.bottom() - pad - (m_xTitle.isEmpty() ? 0 : lineH + kLabelGap * u) - tickH
                                    - (kMajorTick + kLabelGap + 1) * u);
    const qreal plotH = std::max<qreal>(bottom - top, 1);
    l.plot = QRectF(t.left(), top, 1, plotH);

    if (m_logY) {
        // Fills the ticks; returns how many are labelled.
        const auto placeY = [&](double lo, double hi) {
            l.yTicks.clear();
            l.y0 = lo;
            l.y1 = hi;
            const QList<LogTick> ticks = logTicks(lo, hi, plotH, 1.5 * tickH, 1.5 * tickH, u, loc);
            for (const LogTick &tick : ticks)
                l.yTicks.append({l.mapLevel(tick.level), tick.label, tick.major, tick.named});
            return labelledCount(ticks);
        };
        double lo, hi, nearLo, nearHi;
        logEnds(std::log10(ymin), std::log10(ymax), !(ymin < ymax), lo, hi, nearLo, nearHi);
        if (placeY(nearLo, nearHi) < 2)
            placeY(lo, hi);
    } else {
        double lo = 0, hi = 0;
        const QList<double> ticks =
            axisTicks(ymin, ymax, std::max(1, int(plotH / (2.5 * tickH))), lo, hi);
        l.y0 = lo;
        l.y1 = hi;
        const QStringList labels = linearLabels(ticks, loc);
        for (int i = 0; i < ticks.size(); ++i)
            l.yTicks.append({l.mapLevel(ticks[i]), labels[i], true, true});
    }
    qreal yLabelW = 0;
    for (const Layout::Tick &tick : l.yTicks)
        yLabelW = std::max(yLabelW, tfm.horizontalAdvance(tick.label));
    const qreal left = std::ceil(t.left() + pad + (m_yTitle.isEmpty() ? 0 : lineH + kTitleGap * u) + yLabelW
                                 + (kLabelGap + kMajorTick + 1) * u);

    QList<LogTick> xticks;
    // Fewer ticks until every label has room.
    const auto placeLinearX = [&](qreal width) {
        int maxIntervals = std::max(1, int(width / (tfm.horizontalAdvance(QStringLiteral("0000")) + 12 * u)));
        for (;;) {
            const QList<double> ticks = axisTicks(xmin, xmax, maxIntervals, l.x0, l.x1);
            const QStringList labels = linearLabels(ticks, loc);
            qreal widest = 0;
            for (const QString &label : labels)
                widest = std::max(widest, tfm.horizontalAdvance(label));
            if (ticks.size() < 2 || maxIntervals <= 1
                || width * (ticks[1] - ticks[0]) / (l.x1 - l.x0) >= widest + 12 * u) {
                xticks.clear();
                for (int i = 0; i < ticks.size(); ++i)
                    xticks.append({ticks[i], labels[i], true, true});
                return widest;
            }
            maxIntervals = std::min(maxIntervals - 1, int(ticks.size()) - 1);
        }
    };
    // Decades labelled as far apart as their widest label needs.
    const auto placeLogX = [&](qreal width) {
        double lo, hi, nearLo, nearHi;
        logEnds(std::log10(xmin), std::log10(xmax), !(xmin < xmax), lo, hi, nearLo, nearHi);
        qreal decadeRoom = 0, twoFiveRoom = 0;
        for (int k = int(lo) - 1; k <= int(hi) + 1; ++k) {
            decadeRoom = std::max(decadeRoom, tfm.horizontalAdvance(decadeLabel(k, loc)));
            twoFiveRoom = std::max(twoFiveRoom, tfm.horizontalAdvance(minorLabel(5, k, loc)));
        }
        decadeRoom += 12 * u;
        twoFiveRoom += 12 * u;
        const auto place = [&](double a, double b) {
            l.x0 = a;
            l.x1 = b;
            xticks = logTicks(a, b, width, decadeRoom, twoFiveRoom, u, loc);
            return labelledCount(xticks);
        };
        if (place(nearLo, nearHi) < 2)
            place(lo, hi);
        qreal widest = 0;
        for (const LogTick &tick : xticks)
            widest = std::max(widest, tfm.horizontalAdvance(tick.label));
        return widest;
    };
    const auto placeX = [&](qreal width) { return m_logX ? placeLogX(width) : placeLinearX(width); };
    // A label is centred on its tick, the last one maybe on the right end:
    // leave half of the widest room.
    const qreal widest = placeX(t.right() - pad - 2 * lineH - left);
    const qreal right = std::floor(t.right() - std::max(pad, widest / 2 + 2 * u));
    placeX(right - left);
    l.plot = QRectF(left, top, std::max<qreal>(right - left, 1), plotH);
    for (const LogTick &tick : xticks)
        l.xTicks.append({l.mapXLevel(tick.level), tick.label, tick.major, tick.named});
    l.xLabelTop = l.plot.bottom() + (1 + kMajorTick + kLabelGap) * u;

    // Each legend row centred over the plot area, within the target.
    qreal y = t.top() + pad;
    for (const Row &row : rows) {
        const qreal x = std::clamp(l.plot.center().x() - row.width / 2, t.left() + pad,
                                   std::max(t.left() + pad, t.right() - pad - row.width));
        for (Layout::Entry entry : row.entries) {
            entry.box = QRectF(x + entry.box.left(), y, entry.box.width(), rowH);
            l.legend.append(entry);
        }
        y += rowH + rowGap;
    }
    return l;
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
    const qreal u = l.u;
    if (!l.valid) {
        if (!m_placeholder.isEmpty()) {
            painter->setFont(l.font);
            painter->setPen(ink);
            painter->drawText(QRectF(target).adjusted(kPad * u, kPad * u, -kPad * u, -kPad * u),
                              Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        }
        painter->restore();
        return;
    }
    const QRectF &plot = l.plot;
    const QFontMetricsF fm(l.font, painter->device());
    const QFontMetricsF tfm(l.tickFont, painter->device());

    // Grid lines faint enough that curves stay in front.
    painter->setPen(QPen(contrast::mixed(base, ink, 0.14), u, Qt::SolidLine, Qt::FlatCap));
    for (const Layout::Tick &tick : l.yTicks)
        if (tick.grid && tick.at < plot.bottom() - u)
            painter->drawLine(QPointF(plot.left(), snap(tick.at)), QPointF(plot.right(), snap(tick.at)));
    for (const Layout::Tick &tick : l.xTicks)
        if (tick.grid && tick.at > plot.left() + u)
            painter->drawLine(QPointF(snap(tick.at), plot.top()), QPointF(snap(tick.at), plot.bottom()));

    // Outside the plot area, whose edges are the data's ends.
    const qreal axisX = plot.left() - 0.5 * u;
    const qreal axisY = plot.bottom() + 0.5 * u;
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

    painter->setFont(l.tickFont);
    const qreal yLabelRight = axisX - (kMajorTick + kLabelGap) * u;
    for (const Layout::Tick &tick : l.yTicks)
        if (!tick.label.isEmpty())
            painter->drawText(QRectF(target.left(), tick.at - tfm.height() / 2, yLabelRight - target.left(),
                                     tfm.height()),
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

    const auto pixel = [&](QPointF p) { return QPointF(l.mapX(p.x()), l.mapY(p.y())); };
    const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };

    for (const Series &series : m_series) {
        const Look &look = lookOf(series.style);
        const QColor colour = readableOn(QColor(look.colour), base);
        QList<QPolygonF> pieces(1);
        for (const QPointF &p : series.points) {
            const QPointF at = drawable(p) ? pixel(p) : QPointF(kNaN, kNaN);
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

    if (m_marker && drawable(*m_marker) && finite(pixel(*m_marker))) {
        const QPointF at = pixel(*m_marker);
        QPen guide(ink, u, Qt::SolidLine, Qt::FlatCap);
        guide.setDashPattern({3, 3});
        painter->setPen(guide);
        painter->drawLine(at, QPointF(at.x(), plot.bottom()));
        painter->drawLine(at, QPointF(plot.left(), at.y()));
        drawRing(painter, at, u, ink, base);
    }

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
    painter->restore();
}

QPointF PlanPlot::toPixel(QPointF data, const QRect &target, const QPaintDevice *device) const
{
    const Layout l = layout(target, device);
    if (!l.valid || !drawable(data))
        return {kNaN, kNaN};
    return {l.mapX(data.x()), l.mapY(data.y())};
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
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > kMaxImageSide
        || pixels.height() > kMaxImageSide)
        return fail(tr("%1×%2 pixels is not an image size from 1×1 to %3×%3")
                        .arg(pixels.width())
                        .arg(pixels.height())
                        .arg(kMaxImageSide));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return fail(tr("not enough memory for an image of %1×%2 pixels").arg(pixels.width()).arg(pixels.height()));
    image.fill(palette().color(QPalette::Base));
    const qreal scale = std::clamp(std::min(pixels.width() / qreal(kHint.width()),
                                            pixels.height() / qreal(kHint.height())),
                                   1.0, 4.0);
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
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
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
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
