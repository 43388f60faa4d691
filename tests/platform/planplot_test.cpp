/*
 * Drives PlanPlot through its public interface and checks the result mostly on rendered pixels.
 * renderInto() paints a plot into an image of chosen size, density and dpi. runCentres() and
 * inkRows() then find ticks, axes and curves in that image by colour, and the tests compare those
 * positions with what toPixel() and plotArea() report. Tick and label arithmetic is tested
 * directly, without an image. Saving, focus and accessibility are tested on real files and a shown
 * window. A plot has to get its axes, series and palette before it is rendered, and layout queries
 * are given the same target and device as the rendering they are compared with.
 */
#include "platform/planplot.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Points = QList<QPointF>;
// Used as point coordinates that have no place on a plot; NaN also appears as the coordinate of a
// marker that must be skipped.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The size most tests render at. clearAndSizes() requires the size hint to be at least this large,
// and savePng() expects an image of twice this size to be the same layout magnified by two.
const QSize kSize(520, 320);

// WCAG 2 relative luminance and contrast ratio, written out here so the
// widget's own arithmetic is not its judge.
double wcagChannel(int value)
{
    // Undoes the sRGB encoding: the value is scaled to 0..1, then goes through the straight part
    // near black or the power curve above it. For 0x77, 119/255 is 0.467, which gives about 0.184.
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double wcagLuminance(const QColor &c)
{
    // The weights add up to 1, so white gives 1, black gives 0, and a grey gives just the linear
    // value of its channel.
    return 0.2126 * wcagChannel(c.red()) + 0.7152 * wcagChannel(c.green()) + 0.0722 * wcagChannel(c.blue());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. Black against white gives 1.05 / 0.05 = 21.
    const double la = wcagLuminance(a), lb = wcagLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Compares channel by channel, with the tolerance applied to each one separately. Callers pass 0
// where a plain background must match exactly, and 40 where partly blended pixels should count as
// well.
bool sameColour(QRgb pixel, const QColor &c, int tolerance = 2)
{
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance
           && std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// How much of ink a pixel holds over base (0: base, 1: ink), read on the
// channel where the two differ most; 0 when the other channels disagree,
// which is another colour, not a blend of these two.
double inkShare(QRgb pixel, const QColor &ink, const QColor &base)
{
    // d is the way from base to ink and p the way from base to this pixel; a clean blend has p
    // equal to the same fraction of d in each channel.
    const int d[3] = {ink.red() - base.red(), ink.green() - base.green(), ink.blue() - base.blue()};
    const int p[3] = {qRed(pixel) - base.red(), qGreen(pixel) - base.green(), qBlue(pixel) - base.blue()};
    // On a tie the first channel stays chosen. The widest difference gives the finest reading of
    // the share.
    int most = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(d[i]) > std::abs(d[most]))
            most = i;
    // Ink and base are the same colour, so no share can be read; this also keeps the division
    // below from dividing by zero.
    if (d[most] == 0)
        return 0;
    // Not clamped: a pixel past the ink gives more than 1, one on the other side of base a
    // negative share. Black ink on white with a pixel value of 128 gives -127 / -255, about 0.498,
    // just short of the 0.5 that the scanning helpers ask for.
    const double share = double(p[most]) / d[most];
    // Channels that differ by 40 or more are compared as fractions. For smaller ones a fraction
    // would swing on rounding alone, so the distance in colour values is compared. With black ink
    // on white, a pure blue pixel has share 1 by red but 0 by blue, and is rejected as another
    // colour.
    for (int i = 0; i < 3; ++i)
        if (std::abs(d[i]) >= 40 && std::abs(double(p[i]) / d[i] - share) > 0.35)
            return 0;
        else if (std::abs(d[i]) < 40 && std::abs(p[i] - share * d[i]) > 40)
            return 0;
    // Reached only when all three channels agree well enough on one blend.
    return share;
}

// Centres (pixel centre = index + 0.5) of the runs of ink along one image
// column (or row) from..to.
QList<double> runCentres(const QImage &image, bool alongColumn, int fixed, int from, int to, const QColor &ink,
                         const QColor &base)
{
    // Centres come out in scan order: top to bottom along a column, left to right along a row. The
    // tests rely on this when they index the result or take its first and last entry.
    QList<double> centres;
    // -1 means that no run is open.
    int start = -1;
    // Goes one step past the end; that extra step counts as no ink, so a run touching the last
    // pixel is still closed and recorded.
    for (int i = from; i <= to + 1; ++i) {
        // The range tests come first so that no pixel outside the image is read along the scan.
        // The fixed coordinate is not checked here, so the caller has to pass one inside the
        // image.
        const bool on = i <= to && i >= 0 && (alongColumn ? i < image.height() : i < image.width())
                        && inkShare(alongColumn ? image.pixel(fixed, i) : image.pixel(i, fixed), ink, base) >= 0.5;
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            // The run covers start to i - 1, so the mean of its first and last pixel centres is
            // (start + i) / 2. Rows 10 and 11 give (10 + 12) / 2 = 11, and row 10 alone gives
            // 10.5.
            centres << (start + i) / 2.0;
            start = -1;
        }
    }
    return centres;
}

// Lists each ink row rather than merging runs, so that callers can measure thickness or the
// distance to the nearest row. The result is ascending, and empty when the column holds no ink.
QList<int> inkRows(const QImage &image, int column, int from, int to, const QColor &ink, const QColor &base)
{
    QList<int> rows;
    // The bounds are clamped to the image, so callers may ask for a margin that reaches past its
    // edge.
    for (int r = std::max(from, 0); r <= std::min(to, image.height() - 1); ++r)
        if (inkShare(image.pixel(column, r), ink, base) >= 0.5)
            rows << r;
    return rows;
}

// Device pixels across the x axis, between two of its ticks; -1 without
// two ticks. area is the plot area in device pixels.
int xAxisThickness(const QImage &image, const QRectF &area, int scale, const QColor &ink, const QColor &base)
{
    // Looks along a row four units below the axis, where ticks cross but the axis line does not.
    // The scan starts two pixels inside the left edge, away from a tick standing on that edge.
    const QList<double> ticks =
        runCentres(image, false, int(area.bottom()) + 4 * scale, int(area.left()) + 2, int(area.right()), ink, base);
    if (ticks.size() < 2)
        return -1;
    // Midway between two ticks the column crosses the axis line and no tick.
    const int between = int((ticks[0] + ticks[1]) / 2);
    const int from = int(area.bottom()) - 3 * scale, to = int(area.bottom()) + 8 * scale;
    // Exactly one run of ink is required: if a label or something else in the text colour entered
    // the window too, its rows would be counted as part of the axis. The caller then gets -1,
    // which matches no expected thickness.
    if (runCentres(image, true, between, from, to, ink, base).size() != 1)
        return -1;
    return int(inkRows(image, between, from, to, ink, base).size());
}

// The size is in logical units and the image has size times ratio device pixels: 520 x 320 at
// ratio 2 gives 1040 x 640. The dpi changes the resolution the image reports, not its number of
// pixels.
QImage renderInto(const PlanPlot &plot, QSize size, qreal ratio = 1, int dpi = 96)
{
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)), QImage::Format_RGB32);
    // With the ratio set, a painter on this image works in logical coordinates, which is why the
    // target rectangle below uses the unscaled size.
    image.setDevicePixelRatio(ratio);
    // QImage stores resolution in dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Not a palette colour: render() has to paint over every pixel.
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    plot.render(&painter, QRect(QPoint(0, 0), size));
    // Ends painting before the image is handed out, so the caller gets a finished picture that no
    // painter still holds.
    painter.end();
    return image;
}

// Samples a straight line from (x0, y0) to (x1, y1), straight as seen on the chosen kind of y
// axis. It needs at least two points, since points - 1 is a divisor, and positive y values when
// logY is set. The series has no name.
PlanPlot::Series line(double x0, double y0, double x1, double y1, bool logY, int style = 0, int points = 201)
{
    PlanPlot::Series s{QString(), {}, style};
    for (int i = 0; i < points; ++i) {
        // Runs from 0 to 1 with both ends included, so the given end points are part of the
        // series.
        const double t = double(i) / (points - 1);
        // On a logarithmic axis the exponents are spaced evenly: from 10 to 1e5 the halfway point
        // is 10 to the power 3, or 1000, not the arithmetic mean of about 50000.
        const double y =
            logY ? std::pow(10.0, std::log10(y0) + t * (std::log10(y1) - std::log10(y0))) : y0 + t * (y1 - y0);
        s.points << QPointF(x0 + t * (x1 - x0), y);
    }
    return s;
}

QPalette paletteOf(const QColor &base, const QColor &text)
{
    // Starts from the application's palette so that the other roles keep usable colours. Setting a
    // role without naming a colour group sets it for the active, inactive and disabled groups
    // alike.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    return p;
}

bool isNaNPoint(QPointF p)
{
    // Both coordinates must be NaN: the tests expect toPixel() to mark a point without a place in
    // both, not just in the coordinate at fault.
    return std::isnan(p.x()) && std::isnan(p.y());
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// slot named before the suffix, which then runs once per row and fetches the columns by name. The
// names and types in addColumn and QFETCH must therefore agree. A failed QVERIFY or QCOMPARE
// returns from the current function, so later steps may depend on earlier checks.
class PlanPlotTest : public QObject
{
    Q_OBJECT

private slots:
    void linearTicks_data();
    void linearTicks();
    void linearTicksAreLeastNiceSteps();
    void decadeLabel_data();
    void decadeLabel();

    void mappingIsMonotone_data();
    void mappingIsMonotone();
    void decadeTicksEquallySpaced_data();
    void decadeTicksEquallySpaced();
    void logXDecadesAlongTheAxis_data();
    void logXDecadesAlongTheAxis();
    void curveFollowsDrawnAxes_data();
    void curveFollowsDrawnAxes();

    void undrawablePointsLeaveGaps_data();
    void undrawablePointsLeaveGaps();
    void placeholderWhenNothingToPlot_data();
    void placeholderWhenNothingToPlot();
    void singleValuesSitInside_data();
    void singleValuesSitInside();
    void legendAbovePlotArea();

    void palettes_data();
    void palettes();
    void scalesWithDevice_data();
    void scalesWithDevice();
    void textFollowsWidgetFont();

    void savePng_data();
    void savePng();
    void savePdf();
    void saveFailures_data();
    void saveFailures();

    void keyboardAndAssistiveTechnology();
    void clearAndSizes();
};

// Each row gives a range, the most intervals allowed and the exact ticks wanted. The expected
// lists show that the ticks enclose the range rather than stay inside it.
void PlanPlotTest::linearTicks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxIntervals");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("step 2 fills five intervals") << 0.0 << 10.0 << 5 << QList<double>{0, 2, 4, 6, 8, 10};
    QTest::newRow("step 1 exactly ten") << 0.0 << 10.0 << 10 << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("ends between multiples are rounded out") << 0.3 << 9.7 << 5 << QList<double>{0, 2, 4, 6, 8, 10};
    // Step 2 would run from -4 to 8, which is six intervals; step 5 runs from -5 to 10 in three.
    QTest::newRow("step 2 would need six, so 5") << -3.0 << 7.0 << 4 << QList<double>{-5, 0, 5, 10};
    // In doubles 0.3 / 0.1 comes out just below 3, so a plain floor would give 2 and add a tick at
    // 0.2.
    QTest::newRow("tenths whose quotients are off by rounding")
        << 0.3 << 0.7 << 4 << QList<double>{0.3, 0.4, 0.5, 0.6, 0.7};
    QTest::newRow("step 2e4 would need five, so 5e4") << 1234.0 << 98765.0 << 4 << QList<double>{0, 50000, 100000};
    QTest::newRow("all negative hundredths")
        << -0.07 << -0.02 << 5 << QList<double>{-0.07, -0.06, -0.05, -0.04, -0.03, -0.02};
    // Zero is a multiple of any step, so a range with ends on both sides of it cannot be covered
    // by one interval; the limit gives way here.
    QTest::newRow("one interval asked across zero gives two") << -1.0 << 1.0 << 1 << QList<double>{-1, 0, 1};
    // Step 5 would need 0, 5 and 10, which is two intervals, so the step grows to 10.
    QTest::newRow("one interval: a step of ten") << 3.0 << 7.0 << 1 << QList<double>{0, 10};
    // A range without width is not widened: its one value comes back as both the first and the
    // last tick.
    QTest::newRow("empty range") << 5.0 << 5.0 << 4 << QList<double>{5, 5};
}

void PlanPlotTest::linearTicks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxIntervals);
    QFETCH(QList<double>, expected);
    const QList<double> ticks = PlanPlot::linearTicks(lo, hi, maxIntervals);
    // The counts are compared first because the loop indexes expected by the ticks' positions.
    QCOMPARE(ticks.size(), expected.size());
    // The tolerance is relative for large values and absolute below 1: 100000 may be off by 1e-7,
    // while 0.3 may be off by 1e-12.
    for (int i = 0; i < ticks.size(); ++i)
        QVERIFY2(
            std::abs(ticks[i] - expected[i]) <= 1e-12 * std::max(1.0, std::abs(expected[i])),
            qPrintable(QStringLiteral("tick %1: %2, expected %3").arg(i).arg(ticks[i], 0, 'g', 17).arg(expected[i])));
}

// Over many ranges: the ticks are evenly spaced multiples of a 1-2-5 step
// that cover the range within the limit, and the next smaller such step
// would break the limit.
void PlanPlotTest::linearTicksAreLeastNiceSteps()
{
    // The fixed seed gives the same ranges on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937_64 random(20240611);
    // The exponent spreads the ranges over twenty powers of ten, and the signed unit values give
    // ranges below, above and across zero.
    std::uniform_real_distribution<double> exponent(-8, 12), unit(-1, 1);
    std::uniform_int_distribution<int> limit(1, 12);
    // Steps down the 1-2-5 series: 5 goes to 2, 2 goes to 1, and 1 goes to 5 of the decade below.
    // So 50 gives 20, 20 gives 10 and 0.1 gives 0.05.
    const auto niceBelow = [](double step) {
        // The small nudge keeps a logarithm that falls a hair short of a whole number from being
        // floored into the decade below.
        const int e = int(std::floor(std::log10(step) + 1e-9));
        const double m = std::round(step / std::pow(10.0, e));
        if (m == 1)
            return 5 * std::pow(10.0, e - 1);
        return (m == 2 ? 1 : 2) * std::pow(10.0, e);
    };
    for (int run = 0; run < 20000; ++run) {
        const double scale = std::pow(10.0, exponent(random));
        double lo = unit(random) * scale, hi = unit(random) * scale;
        if (lo > hi)
            std::swap(lo, hi);
        // Two equal draws would make an empty range, which has no step to examine.
        if (!(lo < hi))
            continue;
        const int maxIntervals = limit(random);
        const QList<double> t = PlanPlot::linearTicks(lo, hi, maxIntervals);
        // Seventeen significant digits are enough to recover the exact double from the message.
        const QString where =
            QStringLiteral("lo %1 hi %2 max %3").arg(lo, 0, 'g', 17).arg(hi, 0, 'g', 17).arg(maxIntervals);
        // The step is read from the first two ticks, so there have to be two.
        QVERIFY2(t.size() >= 2, qPrintable(where));
        const double step = t[1] - t[0];
        // Mirrors the rule that a range across zero needs at least two intervals, even when only
        // one was asked for.
        const int allowed = std::max(maxIntervals, lo < 0 && hi > 0 ? 2 : 1);
        QVERIFY2(t.size() - 1 <= allowed, qPrintable(where));
        // Tolerances scale with the step, because the ranges differ by many orders of magnitude.
        const double slack = step * 1e-6;
        QVERIFY2(t.first() <= lo + slack && t.last() >= hi - slack, qPrintable(where));
        // The outer ticks lie less than one step beyond the range, so no spare interval is added
        // at either end.
        QVERIFY2(t.first() > lo - step + slack && t.last() < hi + step - slack, qPrintable(where));
        for (int i = 1; i < t.size(); ++i)
            QVERIFY2(std::abs(t[i] - t[i - 1] - step) <= slack, qPrintable(where));
        const int e = int(std::floor(std::log10(step) + 1e-9));
        // Dividing out the power of ten leaves a number from 1 up to 10, which has to be 1, 2 or
        // 5.
        const double mantissa = step / std::pow(10.0, e);
        QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9,
                 qPrintable(where + QStringLiteral(" step %1").arg(step, 0, 'g', 17)));
        const double smaller = niceBelow(step);
        // Counts the intervals the next smaller step would need when rounded outwards. For 0.3 to
        // 9.7 with at most 5, the step is 2; step 1 would need 10 - 0 = 10, so 2 really is the
        // least that fits.
        const double count = std::ceil(hi / smaller - 1e-9) - std::floor(lo / smaller + 1e-9);
        QVERIFY2(count > allowed, qPrintable(where + QStringLiteral(" step %1 is not the least").arg(step)));
    }
}

void PlanPlotTest::decadeLabel_data()
{
    QTest::addColumn<int>("exponent");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    // The rows stand on both sides of each switch in notation: exponents -3 to 3 are written out,
    // while 4 and -4 use a power of ten with superscript digits.
    const QLocale c = QLocale::c();
    QTest::newRow("one") << 0 << c << QStringLiteral("1");
    QTest::newRow("ten") << 1 << c << QStringLiteral("10");
    QTest::newRow("thousand is still plain") << 3 << c << QStringLiteral("1000");
    QTest::newRow("ten thousand is a power") << 4 << c << QStringLiteral("10⁴");
    QTest::newRow("two digits of power") << 14 << c << QStringLiteral("10¹⁴");
    QTest::newRow("a tenth") << -1 << c << QStringLiteral("0.1");
    QTest::newRow("a thousandth is still plain") << -3 << c << QStringLiteral("0.001");
    QTest::newRow("negative power") << -4 << c << QStringLiteral("10⁻⁴");
    QTest::newRow("decimal comma") << -2 << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("0,01");
    // This locale groups digits with a comma, so a number formatted with its defaults would read
    // 1,000.
    QTest::newRow("no group separator") << 3 << QLocale(QLocale::English, QLocale::UnitedStates)
                                        << QStringLiteral("1000");
}

void PlanPlotTest::decadeLabel()
{
    QFETCH(int, exponent);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(PlanPlot::decadeLabel(exponent, locale), expected);
}

// The low and high points are opposite corners of a rising line. The ranges cover many decades,
// part of a single one, negative values and values below one.
void PlanPlotTest::mappingIsMonotone_data()
{
    QTest::addColumn<bool>("logY");
    QTest::addColumn<QPointF>("low");
    QTest::addColumn<QPointF>("high");

    QTest::newRow("linear") << false << QPointF(0, 0) << QPointF(10, 100);
    QTest::newRow("linear, all negative") << false << QPointF(-50, -7) << QPointF(-5, -0.5);
    QTest::newRow("log, four decades") << true << QPointF(0, 10) << QPointF(10, 1e5);
    QTest::newRow("log, 1 to 1e14") << true << QPointF(1, 1) << QPointF(2, 1e14);
    QTest::newRow("log, below one") << true << QPointF(0, 1e-6) << QPointF(1, 0.03);
    QTest::newRow("log, within one decade") << true << QPointF(0, 1100) << QPointF(1e6, 1900);
}

void PlanPlotTest::mappingIsMonotone()
{
    QFETCH(bool, logY);
    QFETCH(QPointF, low);
    QFETCH(QPointF, high);
    PlanPlot plot;
    plot.setLogY(logY);
    plot.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
    plot.setSeries({line(low.x(), low.y(), high.x(), high.y(), logY)});
    const QRect target(QPoint(0, 0), kSize);
    const QImage image = renderInto(plot, kSize);
    // The layout is asked for with the image as the device, so that it is measured at the
    // resolution the drawing used.
    const QRectF area = plot.plotArea(target, &image);
    QVERIFY(QRectF(target).contains(area));
    // The plot area has to keep more than half of the image each way, so labels and titles cannot
    // crowd it out.
    QVERIFY(area.width() > kSize.width() / 2 && area.height() > kSize.height() / 2);

    QPointF previous;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        // The same spacing as in line(): even steps in the exponent on a logarithmic axis, even
        // steps in y otherwise.
        const double y = logY ? std::pow(10.0, std::log10(low.y()) + t * (std::log10(high.y()) - std::log10(low.y())))
                              : low.y() + t * (high.y() - low.y());
        const QPointF p = plot.toPixel(QPointF(low.x() + t * (high.x() - low.x()), y), target, &image);
        // The margin of 0.01 allows for rounding where the first and last points fall on the
        // area's edge.
        QVERIFY2(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p), qPrintable(QString::number(t)));
        if (i > 0) {
            QVERIFY2(p.x() > previous.x(), qPrintable(QString::number(t)));
            // Pixel rows count downwards, so a larger y value must give a strictly smaller pixel
            // y.
            QVERIFY2(p.y() < previous.y(), qPrintable(QString::number(t)));
        }
        previous = p;
    }
}

// The exponents are the ends of the data. minorTicks says whether the height leaves room for the
// ticks between decades: four decades should show 5 major and 32 minor ticks, fourteen only their
// 15 major ones.
void PlanPlotTest::decadeTicksEquallySpaced_data()
{
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("highDecade");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("minorTicks");

    QTest::newRow("four decades, tall enough for minor ticks") << 1 << 5 << QSize(520, 480) << true;
    QTest::newRow("three decades at the size hint") << 3 << 6 << kSize << true;
    QTest::newRow("fourteen decades, no room for minor ticks") << 0 << 14 << kSize << false;
    QTest::newRow("below one") << -6 << -2 << kSize << true;
}

// The major ticks found in the image, not the widget's own mapping, show
// the decades equally spaced and where toPixel puts them.
void PlanPlotTest::decadeTicksEquallySpaced()
{
    QFETCH(int, lowDecade);
    QFETCH(int, highDecade);
    QFETCH(QSize, size);
    QFETCH(bool, minorTicks);
    PlanPlot plot;
    plot.setLogY(true);
    plot.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
    plot.setSeries({line(0, std::pow(10.0, lowDecade), 10, std::pow(10.0, highDecade), true)});
    const QRect target(QPoint(0, 0), size);
    const QImage image = renderInto(plot, size);
    const QRectF area = plot.plotArea(target, &image);
    const QColor base = plot.palette().color(QPalette::Base), ink = plot.palette().color(QPalette::Text);

    const int decades = highDecade - lowDecade;
    QList<double> expected;
    // Prepending puts the highest decade first, which is the order in which runCentres() meets the
    // ticks going down the image.
    for (int k = lowDecade; k <= highDecade; ++k)
        expected.prepend(plot.toPixel(QPointF(5, std::pow(10.0, k)), target, &image).y());
    for (int i = 2; i < expected.size(); ++i)
        QVERIFY(std::abs((expected[i] - expected[i - 1]) - (expected[1] - expected[0])) < 1e-6);
    // Data that begins and ends on powers of ten is not widened: its end decades lie on the edges
    // of the plot area.
    QVERIFY(std::abs(expected.first() - area.top()) < 1e-6);
    QVERIFY(std::abs(expected.last() - area.bottom()) < 1e-6);

    // Majors reach further out from the axis than minors.
    const int top = int(area.top()) - 3, bottom = int(area.bottom()) + 3;
    // Five pixels left of the axis only the longer major ticks are crossed. The rows reach three
    // pixels beyond the area so that the ticks on its edges are seen whole.
    const QList<double> majors = runCentres(image, true, int(area.left()) - 5, top, bottom, ink, base);
    // Must hold before majors is indexed alongside expected.
    QCOMPARE(majors.size(), decades + 1);
    for (int i = 0; i <= decades; ++i)
        QVERIFY2(
            std::abs(majors[i] - expected[i]) <= 1,
            qPrintable(
                QStringLiteral("decade %1 at %2, toPixel %3").arg(highDecade - i).arg(majors[i]).arg(expected[i])));
    // The mean spacing of the drawn ticks; each gap may differ from it by a pixel, since ticks
    // fall on whole pixels.
    const double spacing = (majors.last() - majors.first()) / decades;
    for (int i = 1; i <= decades; ++i)
        QVERIFY(std::abs(majors[i] - majors[i - 1] - spacing) <= 1);

    const QList<double> all = runCentres(image, true, int(area.left()) - 2, top, bottom, ink, base);
    // A decade has eight minor ticks, at 2 to 9 times its lower power, so three decades show 4 +
    // 24 = 28 ticks.
    QCOMPARE(all.size(), minorTicks ? decades + 1 + 8 * decades : decades + 1);
    if (minorTicks) {
        // The minor tick for 2 in the lowest decade: log10(2) of the way up.
        const double two = expected.last() + (expected[decades - 1] - expected.last()) * std::log10(2.0);
        // The last entry is the lowest decade's own tick, so the one before it is the tick for 2,
        // about 0.301 of a decade higher.
        QVERIFY(std::abs(all[all.size() - 2] - two) <= 1);
    }
}

// The second row puts fourteen decades on a 300 pixel wide image, where the minor ticks have to be
// dropped.
void PlanPlotTest::logXDecadesAlongTheAxis_data()
{
    QTest::addColumn<int>("lowDecade");
    QTest::addColumn<int>("highDecade");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("minorTicks");

    QTest::newRow("three decades, minor ticks") << 3 << 6 << QSize(720, 360) << true;
    QTest::newRow("fourteen decades, no room for minor ticks") << 0 << 14 << QSize(300, 300) << false;
}

// Person-time over decades: the x axis's ticks, read from the image, lie at
// equal steps per decade where toPixel puts the powers of ten, the curve
// y = 1/sqrt(x) is a straight line on both logarithmic axes, and points at
// x <= 0 are skipped.
void PlanPlotTest::logXDecadesAlongTheAxis()
{
    QFETCH(int, lowDecade);
    QFETCH(int, highDecade);
    QFETCH(QSize, size);
    QFETCH(bool, minorTicks);
    PlanPlot plot;
    plot.setLogX(true);
    plot.setLogY(true);
    QVERIFY(plot.logX());
    plot.setAxisTitles(QStringLiteral("person-time"), QStringLiteral("error"));
    // The series starts with two points that have no place on a logarithmic x axis; the checks on
    // both ends of the axis below show that they do not stretch it.
    PlanPlot::Series s{QStringLiteral("error"), {QPointF(0, 1), QPointF(-5, 1)}, 0};
    for (int i = 0; i <= 200; ++i) {
        // Even steps in the exponent, with both end decades included.
        const double x = std::pow(10.0, lowDecade + (highDecade - lowDecade) * i / 200.0);
        s.points << QPointF(x, 1 / std::sqrt(x));
    }
    plot.setSeries({s});
    const QRect target(QPoint(0, 0), size);
    const QImage image = renderInto(plot, size);
    const QRectF area = plot.plotArea(target, &image);
    const QColor base = plot.palette().color(QPalette::Base), ink = plot.palette().color(QPalette::Text);

    // Points at zero and below must have no pixel position, even though their y value of 1 is
    // valid on the y axis.
    QVERIFY(isNaNPoint(plot.toPixel(QPointF(0, 1), target, &image)));
    QVERIFY(isNaNPoint(plot.toPixel(QPointF(-5, 1), target, &image)));
    QList<double> expected;
    // Only the x of the result is used; y just has to be positive so that the point can be mapped.
    // Appending gives left to right order, the same as a scan along a row.
    for (int k = lowDecade; k <= highDecade; ++k)
        expected << plot.toPixel(QPointF(std::pow(10.0, k), 1), target, &image).x();
    QVERIFY(std::abs(expected.first() - area.left()) < 1e-6);
    QVERIFY(std::abs(expected.last() - area.right()) < 1e-6);

    // Every tick shows just below the axis; only majors reach 5 px down.
    const int decades = highDecade - lowDecade;
    const int left = int(area.left()) - 3, right = int(area.right()) + 3;
    const QList<double> majors = runCentres(image, false, int(area.bottom()) + 5, left, right, ink, base);
    QCOMPARE(majors.size(), decades + 1);
    for (int i = 0; i <= decades; ++i)
        QVERIFY2(std::abs(majors[i] - expected[i]) <= 1,
                 qPrintable(
                     QStringLiteral("decade %1 at %2, toPixel %3").arg(lowDecade + i).arg(majors[i]).arg(expected[i])));
    // Two pixels below the axis the row crosses the minor ticks as well as the major ones.
    const QList<double> all = runCentres(image, false, int(area.bottom()) + 2, left, right, ink, base);
    QCOMPARE(all.size(), minorTicks ? decades + 1 + 8 * decades : decades + 1);
    if (minorTicks) {
        const double two = expected[0] + (expected[1] - expected[0]) * std::log10(2.0);
        // Going left to right, entry 0 is the lowest decade and entry 1 is the tick for 2 within
        // it.
        QVERIFY(std::abs(all[1] - two) <= 1);
    }

    // On log-log axes y = x^(-1/2) falls by half a decade per decade.
    const QPointF a =
        plot.toPixel(QPointF(std::pow(10.0, lowDecade), std::pow(10.0, -lowDecade / 2.0)), target, &image);
    const QPointF b =
        plot.toPixel(QPointF(std::pow(10.0, highDecade), std::pow(10.0, -highDecade / 2.0)), target, &image);
    // The geometric middle of the x range. For decades 3 to 6 it is 10 to the power 4.5, about
    // 31623, where y is 10 to the power -2.25; both logarithms are halfway, so the pixel must be
    // halfway between a and b each way.
    const double xm = std::pow(10.0, (lowDecade + highDecade) / 2.0);
    const QPointF m = plot.toPixel(QPointF(xm, 1 / std::sqrt(xm)), target, &image);
    QVERIFY(std::abs(m.x() - (a.x() + b.x()) / 2) < 1e-6);
    QVERIFY(std::abs(m.y() - (a.y() + b.y()) / 2) < 1e-6);
}

// Both y values have to fall on ticks of the resulting axis, because the test takes its outermost
// ticks as these values. A new row with ends between ticks would shift the whole expected curve.
void PlanPlotTest::curveFollowsDrawnAxes_data()
{
    QTest::addColumn<bool>("logY");
    QTest::addColumn<double>("yAtZero");
    QTest::addColumn<double>("yAtTen");

    QTest::newRow("log, rising over four decades") << true << 10.0 << 1e5;
    QTest::newRow("log, falling over three decades") << true << 1e6 << 1e3;
    QTest::newRow("log, fourteen decades") << true << 1.0 << 1e14;
    QTest::newRow("linear, rising") << false << 0.0 << 100.0;
    QTest::newRow("linear, falling through zero") << false << 40.0 << -60.0;
}

// The mapping is read off the drawn ticks (x from 0 to 10, y between its
// two ends, both ends being ticks); the curve must be where that mapping
// says, and so must toPixel.
void PlanPlotTest::curveFollowsDrawnAxes()
{
    QFETCH(bool, logY);
    QFETCH(double, yAtZero);
    QFETCH(double, yAtTen);
    PlanPlot plot;
    plot.setLogY(logY);
    plot.setAxisTitles(QStringLiteral("Expected events"), QStringLiteral("Person-time"));
    plot.setSeries({line(0, yAtZero, 10, yAtTen, logY)});
    const QRect target(QPoint(0, 0), kSize);
    const QImage image = renderInto(plot, kSize);
    const QRectF area = plot.plotArea(target, &image);
    const QColor base = plot.palette().color(QPalette::Base), ink = plot.palette().color(QPalette::Text);

    // The scans reach three pixels past the area on both sides, so that the ticks at its very ends
    // are found; those fix the scale.
    const QList<double> xTicks =
        runCentres(image, false, int(area.bottom()) + 4, int(area.left()) - 3, int(area.right()) + 3, ink, base);
    const QList<double> yTicks =
        runCentres(image, true, int(area.left()) - 5, int(area.top()) - 3, int(area.bottom()) + 3, ink, base);
    // Also makes sure that the first and last ticks differ, since their distance is a divisor
    // below.
    QVERIFY(xTicks.size() >= 3);
    QVERIFY(yTicks.size() >= 3);
    // A level is log10(y) on a logarithmic axis and y itself on a linear one, so the same
    // straight-line formulas serve both.
    const double level0 = logY ? std::log10(yAtZero) : yAtZero, level10 = logY ? std::log10(yAtTen) : yAtTen;
    const double levelLow = std::min(level0, level10), levelHigh = std::max(level0, level10);
    // Reads x = 0 at the first tick and x = 10 at the last; xOf is the inverse.
    const auto columnOf = [&](double x) { return xTicks.first() + x / 10 * (xTicks.last() - xTicks.first()); };
    const auto xOf = [&](double column) { return (column - xTicks.first()) / (xTicks.last() - xTicks.first()) * 10; };
    // The scan went downwards, so yTicks.last() is the lowest value. With levels from 1 to 5,
    // level 3 falls halfway between the bottom and the top tick.
    const auto rowOfLevel = [&](double level) {
        return yTicks.last() + (level - levelLow) / (levelHigh - levelLow) * (yTicks.first() - yTicks.last());
    };
    const auto levelAt = [&](double x) { return level0 + x / 10 * (level10 - level0); };

    // A point shape's halo may hide the curve in a column or two beside the
    // shape: most columns around each sample must show it.
    const QColor colour = plot.styleColor(0);
    // Samples spread over the axis, some near its ends; nine columns around each one are examined.
    for (double x : {0.7, 2.5, 4.1, 5.0, 6.3, 8.8, 9.6}) {
        int onCurve = 0;
        QString misses;
        // Each column is judged at its own centre, since a steep curve moves by more than a pixel
        // from one column to the next.
        for (int column = int(std::floor(columnOf(x))) - 4; column <= int(std::floor(columnOf(x))) + 4; ++column) {
            const double expectedRow = rowOfLevel(levelAt(xOf(column + 0.5)));
            // Scans eight rows beyond the area, so that a shape poking over its edge is found too.
            const QList<int> rows = inkRows(image, column, int(area.top()) - 8, int(area.bottom()) + 8, colour, base);
            const QString where =
                QStringLiteral("column %1, expected row %2, found %3")
                    .arg(column)
                    .arg(expectedRow)
                    .arg(rows.isEmpty() ? QStringLiteral("none")
                                        : QStringLiteral("%1..%2").arg(rows.first()).arg(rows.last()));
            // Stays huge when the column holds no curve pixels, so such a column counts as a miss.
            double nearest = 1e9;
            for (int r : rows) {
                nearest = std::min(nearest, std::abs(r + 0.5 - expectedRow));
                // A point shape on the curve reaches a few pixels off it, no more.
                QVERIFY2(std::abs(r + 0.5 - expectedRow) <= 8, qPrintable(where));
            }
            // Two pixels cover half the curve's thickness plus the rounding of the drawn ticks.
            if (nearest <= 2)
                ++onCurve;
            else
                misses += where + u'\n';
        }
        // Up to three of the nine columns may be hidden beside a point shape.
        QVERIFY2(onCurve >= 6,
                 qPrintable(QStringLiteral("x %1: %2 of 9 columns on the curve\n%3").arg(x).arg(onCurve).arg(misses)));

        // Turns the level back into a data value, because toPixel() takes data coordinates.
        const double y = logY ? std::pow(10.0, levelAt(x)) : levelAt(x);
        const QPointF p = plot.toPixel(QPointF(x, y), target, &image);
        QVERIFY2(std::abs(p.x() - columnOf(x)) <= 1 && std::abs(p.y() - rowOfLevel(levelAt(x))) <= 1,
                 qPrintable(QStringLiteral("x %1: toPixel (%2, %3), axes say (%4, %5)")
                                .arg(x)
                                .arg(p.x())
                                .arg(p.y())
                                .arg(columnOf(x))
                                .arg(rowOfLevel(levelAt(x)))));
    }
}

// drawnAt holds x values between neighbouring drawable points, where the curve must show; gapAt
// holds x values among undrawable points, where it must not. yLow and yHigh are the ends expected
// of the y axis.
void PlanPlotTest::undrawablePointsLeaveGaps_data()
{
    QTest::addColumn<bool>("logY");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QList<double>>("drawnAt");
    QTest::addColumn<QList<double>>("gapAt");
    QTest::addColumn<double>("yLow");
    QTest::addColumn<double>("yHigh");

    // The four points from x = 2 to 3.5 are all undrawable, so the curve has one piece from 0 to 1
    // and another from 4 to 5.
    QTest::newRow("log: zero, negative, NaN and infinity")
        << true << Points{{0, 10}, {1, 100}, {2, -1}, {2.5, 0}, {3, kNaN}, {3.5, kInf}, {4, 1000}, {5, 1e4}}
        << QList<double>{0.5, 4.5} << QList<double>{2.0, 3.0} << 10.0 << 1e4;
    // With both end points dropped, the axes start at the point (1, 100), so the drawn part has no
    // gap inside it.
    QTest::newRow("log: non-positive at both ends") << true << Points{{0, -5}, {1, 100}, {2, 1000}, {3, 1e4}, {4, 0}}
                                                    << QList<double>{1.5, 2.5} << QList<double>{} << 100.0 << 1e4;
    // The point with NaN as its x value still separates its neighbours: the curve stops at x = 1
    // and starts again at 3.
    QTest::newRow("linear: negative drawn, NaN x skipped")
        << false << Points{{0, -40}, {1, 60}, {kNaN, 10}, {3, 0}, {4, 20}} << QList<double>{0.5, 3.5}
        << QList<double>{2.0} << -40.0 << 60.0;
}

void PlanPlotTest::undrawablePointsLeaveGaps()
{
    QFETCH(bool, logY);
    QFETCH(Points, points);
    QFETCH(QList<double>, drawnAt);
    QFETCH(QList<double>, gapAt);
    QFETCH(double, yLow);
    QFETCH(double, yHigh);
    PlanPlot plot;
    plot.setLogY(logY);
    plot.setSeries({{QStringLiteral("curve"), points, 0}});
    // Zero on a logarithmic axis and NaN on a linear one both leave the marker without a position,
    // so its label and ring must not appear.
    plot.setMarker(QPointF(2, logY ? 0 : kNaN), QStringLiteral("never drawn"));
    QVERIFY(plot.hasPlot());
    const QRect target(QPoint(0, 0), kSize);
    const QImage image = renderInto(plot, kSize);
    const QRectF area = plot.plotArea(target, &image);
    const QColor base = plot.palette().color(QPalette::Base);

    for (const QPointF &p : points) {
        // The rule is written out here again rather than asked of the plot, so that toPixel() is
        // checked against something independent.
        const bool drawable = std::isfinite(p.x()) && std::isfinite(p.y()) && (!logY || p.y() > 0);
        QCOMPARE(isNaNPoint(plot.toPixel(p, target, &image)), !drawable);
    }
    // The axis spans the drawable points only (both ends are round here).
    double xLow = 1e9;
    // The smallest drawable x makes a valid point to map; in the row with bad ends it is 1, not 0.
    for (const QPointF &p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y()) && (!logY || p.y() > 0))
            xLow = std::min(xLow, p.x());
    QVERIFY(std::abs(plot.toPixel(QPointF(xLow, yLow), target, &image).y() - area.bottom()) < 0.5);
    QVERIFY(std::abs(plot.toPixel(QPointF(xLow, yHigh), target, &image).y() - area.top()) < 0.5);

    const QColor colour = plot.styleColor(0);
    // Only the x of the mapped point is used; yHigh is there because it is valid on either kind of
    // axis.
    const auto curveRows = [&](double x) {
        const int column = int(std::floor(plot.toPixel(QPointF(x, yHigh), target, &image).x()));
        return inkRows(image, column, int(area.top()) - 6, int(area.bottom()) + 6, colour, base);
    };
    for (double x : drawnAt)
        QVERIFY2(!curveRows(x).isEmpty(), qPrintable(QStringLiteral("no curve at x %1").arg(x)));
    for (double x : gapAt)
        QVERIFY2(curveRows(x).isEmpty(), qPrintable(QStringLiteral("curve drawn across the gap at x %1").arg(x)));
    // Nothing of the text colour's ring inside the plot: the marker was skipped.
    const QColor ink = plot.palette().color(QPalette::Text);
    int inkInside = 0;
    // Stays two pixels inside the area so that axis lines on its edges are not counted. The wide
    // tolerance also catches pixels that are slightly blended with the background.
    for (int y = int(area.top()) + 2; y < int(area.bottom()) - 2; ++y)
        for (int x = int(area.left()) + 2; x < int(area.right()) - 2; ++x)
            inkInside += sameColour(image.pixel(x, y), ink, 40);
    QCOMPARE(inkInside, 0);
}

void PlanPlotTest::placeholderWhenNothingToPlot_data()
{
    QTest::addColumn<bool>("logY");
    QTest::addColumn<QList<Points>>("series");
    QTest::addColumn<bool>("withMarker");

    QTest::newRow("no series") << false << QList<Points>{} << false;
    QTest::newRow("series without points") << false << QList<Points>{{}, {}} << false;
    QTest::newRow("only non-positive y on log") << true << QList<Points>{{{1, 0}, {2, -3}}} << false;
    QTest::newRow("only NaN and infinity") << false << QList<Points>{{{kNaN, 1}, {2, kInf}, {-kInf, 0}}} << false;
    // A marker has nothing to set the range of the axes, so it does not make a plot by itself.
    QTest::newRow("a marker alone is no plot") << false << QList<Points>{} << true;
}

void PlanPlotTest::placeholderWhenNothingToPlot()
{
    QFETCH(bool, logY);
    QFETCH(QList<Points>, series);
    QFETCH(bool, withMarker);
    PlanPlot plot;
    plot.setLogY(logY);
    plot.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
    QList<PlanPlot::Series> list;
    // The series have names, yet one without a drawable point must not leave a legend entry; the
    // check on the drawn area below would notice it.
    for (const Points &points : series)
        list.append({QStringLiteral("named"), points, 0});
    plot.setSeries(list);
    if (withMarker)
        plot.setMarker(QPointF(1, 1), QStringLiteral("here"));
    QVERIFY(!plot.hasPlot());
    const QRect target(QPoint(0, 0), kSize);
    // Without axes there is no mapping, so even an ordinary point gets NaN.
    QVERIFY(isNaNPoint(plot.toPixel(QPointF(1, 1), target)));

    const QColor base = plot.palette().color(QPalette::Base);
    QImage image = renderInto(plot, kSize);
    // Everything not Base is the one centred line of text.
    QRect drawn;
    // Grows a bounding box around each pixel that is not exactly the background. A rectangle that
    // starts out null takes on the first pixel's box.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!sameColour(image.pixel(x, y), base, 0))
                drawn |= QRect(x, y, 1, 1);
    QVERIFY(!drawn.isEmpty());
    // A few pixels of slack, because the visible glyphs are not quite centred within the line's
    // box.
    QVERIFY2(std::abs(drawn.center().x() - kSize.width() / 2) <= 4, qPrintable(QString::number(drawn.center().x())));
    QVERIFY2(std::abs(drawn.center().y() - kSize.height() / 2) <= 4, qPrintable(QString::number(drawn.center().y())));
    // Under two line heights means one line of text, and no axis, frame or legend elsewhere, as
    // those would stretch the box.
    QVERIFY(drawn.height() <= 2 * plot.fontMetrics().height());
    // Glyphs may fill less than the text's advance width; half of it still shows that the text was
    // not cut to a stub.
    QVERIFY(drawn.width() >= plot.fontMetrics().horizontalAdvance(plot.placeholderText()) / 2);

    // With an empty text the whole image must be plain Base, which also shows that the fill colour
    // from renderInto() is fully painted over.
    plot.setPlaceholderText(QString());
    image = renderInto(plot, kSize);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(sameColour(image.pixel(x, y), base, 0));
}

// In these rows x, y or both have a single value, which would leave an axis of no length unless
// the range is widened.
void PlanPlotTest::singleValuesSitInside_data()
{
    QTest::addColumn<bool>("logY");
    QTest::addColumn<Points>("points");

    QTest::newRow("one point, linear") << false << Points{{3, 7}};
    QTest::newRow("one point, log") << true << Points{{3, 2500}};
    QTest::newRow("one point at zero") << false << Points{{0, 0}};
    QTest::newRow("all y equal, linear") << false << Points{{0, 5}, {1, 5}, {2, 5}};
    // 1000 is itself a power of ten, so rounding outwards to whole decades would give the same
    // bottom and top.
    QTest::newRow("all y equal to a decade, log") << true << Points{{0, 1000}, {1, 1000}, {2, 1000}};
    QTest::newRow("all y equal between decades, log") << true << Points{{0, 1500}, {1, 1500}};
    QTest::newRow("all x equal") << false << Points{{4, 1}, {4, 9}};
}

// A single value is widened around, so it never lies on the frame, and it
// is drawn where toPixel says.
void PlanPlotTest::singleValuesSitInside()
{
    QFETCH(bool, logY);
    QFETCH(Points, points);
    PlanPlot plot;
    plot.setLogY(logY);
    plot.setSeries({{QString(), points, 0}});
    QVERIFY(plot.hasPlot());
    const QRect target(QPoint(0, 0), kSize);
    const QImage image = renderInto(plot, kSize);
    const QRectF area = plot.plotArea(target, &image);
    const QRectF inner = area.adjusted(1, 1, -1, -1);
    // Decides which coordinate to check: an axis with several values may have its end points on
    // the edge, as x = 0 and x = 2 can in the rows with equal y.
    const bool xSingle = std::all_of(points.begin(), points.end(), [&](QPointF p) { return p.x() == points[0].x(); });
    const bool ySingle = std::all_of(points.begin(), points.end(), [&](QPointF p) { return p.y() == points[0].y(); });
    const QColor colour = plot.styleColor(0), base = plot.palette().color(QPalette::Base);
    for (const QPointF &p : points) {
        const QPointF at = plot.toPixel(p, target, &image);
        if (xSingle)
            QVERIFY2(at.x() > inner.left() && at.x() < inner.right(), qPrintable(QString::number(at.x())));
        if (ySingle)
            QVERIFY2(at.y() > inner.top() && at.y() < inner.bottom(), qPrintable(QString::number(at.y())));
        // Looks in the pixel column of the expected position, with six rows of margin above and
        // below the area.
        const QList<int> rows =
            inkRows(image, int(std::floor(at.x())), int(area.top()) - 6, int(area.bottom()) + 6, colour, base);
        QVERIFY(!rows.isEmpty());
        double nearest = 1e9;
        for (int r : rows)
            nearest = std::min(nearest, std::abs(r + 0.5 - at.y()));
        // Allows for the thickness of the line or point shape around the exact position.
        QVERIFY2(nearest <= 2, qPrintable(QStringLiteral("point drawn %1 px off").arg(nearest)));
    }
}

void PlanPlotTest::legendAbovePlotArea()
{
    PlanPlot plot;
    plot.setLogY(true);
    // Four lines that each rise but start and end at different values: style 0 runs from 1e3 to
    // 1e6, style 3 from 4e3 to 2.5e5.
    QList<PlanPlot::Series> series;
    for (int style = 0; style < 4; ++style)
        series << line(0, 1e3 * (style + 1), 10, 1e6 / (style + 1), true, style);
    plot.setSeries(series);
    const QRect target(QPoint(0, 0), kSize);
    // Measured while the series have no names and there is no marker, as the layout to compare the
    // legend's height against.
    const QRectF bare = plot.plotArea(target);

    // Naming the series and adding a labelled marker must push the top of the plot area down by at
    // least one line of text.
    for (int style = 0; style < 4; ++style)
        series[style].name = QStringLiteral("Curve number %1").arg(style + 1);
    plot.setSeries(series);
    plot.setMarker(QPointF(5, 3e4), QStringLiteral("Current input"));
    const QImage image = renderInto(plot, kSize);
    const QRectF area = plot.plotArea(target, &image);
    QVERIFY(area.top() >= bare.top() + plot.fontMetrics().height());

    // Each sample line sits above the plot area, clear of the shapes that
    // may poke out of it.
    const QColor base = plot.palette().color(QPalette::Base);
    for (int style = 0; style < 4; ++style) {
        const QColor colour = plot.styleColor(style);
        bool found = false;
        // Searches until the first pixel that is almost pure curve colour, ending eight rows above
        // the area so that the curve itself cannot pass for its legend sample.
        for (int y = 0; y < int(area.top()) - 8 && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x)
                found = inkShare(image.pixel(x, y), colour, base) >= 0.9;
        QVERIFY2(found, qPrintable(QStringLiteral("no legend sample for style %1").arg(style)));
    }
}

void PlanPlotTest::palettes_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");

    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("light grey") << QColor(0xf5, 0xf5, 0xf5) << QColor(0x20, 0x20, 0x20);
    QTest::newRow("dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0xe6, 0xe6, 0xe6);
    QTest::newRow("darcula") << QColor(0x2b, 0x2b, 0x2b) << QColor(0xa9, 0xb7, 0xc6);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    // The hardest case for contrast: this grey has a luminance of about 0.184, so a curve colour
    // reaches 3:1 only with a luminance above about 0.65 or below about 0.03.
    QTest::newRow("mid grey") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white);
}

// Base behind everything, Text on the axes, and every curve colour at
// least 3:1 against Base, on the screen and in the image.
void PlanPlotTest::palettes()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    PlanPlot plot;
    plot.setPalette(paletteOf(base, text));
    QList<PlanPlot::Series> series;
    // Flat lines at y = 1, 3, 5 and so on, one per style, so that no curve covers another and the
    // pixels of each can be counted.
    for (int style = 0; style < PlanPlot::styleCount(); ++style)
        series << PlanPlot::Series{
            QStringLiteral("style %1").arg(style), {{0, 2.0 * style + 1}, {10, 2.0 * style + 1}}, style};
    plot.setSeries(series);
    const QRect target(QPoint(0, 0), kSize);
    const QImage image = renderInto(plot, kSize);
    const QRectF area = plot.plotArea(target, &image);

    // Opposite corners must have the exact background colour, as they lie outside everything
    // drawn.
    QVERIFY(sameColour(image.pixel(0, 0), base, 0));
    QVERIFY(sameColour(image.pixel(kSize.width() - 1, kSize.height() - 1), base, 0));
    // The column just left of the plot area, at mid height, belongs to the y axis line.
    QVERIFY(sameColour(image.pixel(int(area.left()) - 1, int(area.center().y())), text));

    QVERIFY(PlanPlot::styleCount() >= 4);
    for (int style = 0; style < PlanPlot::styleCount(); ++style) {
        const QColor colour = plot.styleColor(style);
        QVERIFY2(contrastRatio(colour, base) >= 3.0, qPrintable(QStringLiteral("style %1: %2 on %3 is %4:1")
                                                                    .arg(style)
                                                                    .arg(colour.name(), base.name())
                                                                    .arg(contrastRatio(colour, base))));
        // Counts pixels close to the full colour; a hundred along the line show that styleColor()
        // is the colour actually drawn, not just one reported.
        int pixels = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x)
                pixels += sameColour(image.pixel(x, y), colour);
        QVERIFY2(pixels >= 100,
                 qPrintable(QStringLiteral("style %1: %2 pixels of %3").arg(style).arg(pixels).arg(colour.name())));
    }
    // Curves that differ only in a colour are not enough; each style dashes
    // or marks differently.
    QSet<QRgb> colours;
    // A set drops duplicates, so its size equals the number of styles only when no two share a
    // colour.
    for (int style = 0; style < PlanPlot::styleCount(); ++style)
        colours.insert(plot.styleColor(style).rgb());
    QCOMPARE(colours.size(), PlanPlot::styleCount());
}

// The last two rows both give an image of 1040 x 640 device pixels, once through the device pixel
// ratio and once through the dpi; either way a line must come out twice as thick.
void PlanPlotTest::scalesWithDevice_data()
{
    QTest::addColumn<QSize>("logicalSize");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("scale");

    QTest::newRow("96 dpi, ratio 1") << kSize << qreal(1) << 96 << 1;
    QTest::newRow("scale factor 2") << kSize << qreal(2) << 96 << 2;
    QTest::newRow("192 dpi page") << kSize * 2 << qreal(1) << 192 << 2;
}

// At twice the density every line is twice as many device pixels thick and
// the layout is the same in proportion.
void PlanPlotTest::scalesWithDevice()
{
    QFETCH(QSize, logicalSize);
    QFETCH(qreal, ratio);
    QFETCH(int, dpi);
    QFETCH(int, scale);
    PlanPlot plot;
    plot.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
    // The flat curve lies in the middle of the range set by the second series, well away from the
    // frame.
    plot.setSeries({{QStringLiteral("flat"), {{0, 50}, {10, 50}}, 0}, {QString(), {{0, 0}, {10, 100}}, 1}});
    const QImage reference = renderInto(plot, kSize);
    const QRectF referenceArea = plot.plotArea(QRect(QPoint(0, 0), kSize), &reference);
    const QImage image = renderInto(plot, logicalSize, ratio, dpi);
    const QRectF area = plot.plotArea(QRect(QPoint(0, 0), logicalSize), &image);
    // plotArea() answers in logical units; multiplying by the ratio gives device pixels, which is
    // what the image scans need. At ratio 1 nothing changes.
    const QRectF device(area.topLeft() * ratio, area.size() * ratio);
    // A few units of slack, since text widths do not scale exactly with the density.
    QVERIFY2(std::abs(device.left() - scale * referenceArea.left()) <= 3 * scale
                 && std::abs(device.top() - scale * referenceArea.top()) <= 3 * scale
                 && std::abs(device.width() - scale * referenceArea.width()) <= 3 * scale
                 && std::abs(device.height() - scale * referenceArea.height()) <= 3 * scale,
             qPrintable(QStringLiteral("plot area %1,%2 %3x%4; at 1x %5,%6 %7x%8")
                            .arg(device.left())
                            .arg(device.top())
                            .arg(device.width())
                            .arg(device.height())
                            .arg(referenceArea.left())
                            .arg(referenceArea.top())
                            .arg(referenceArea.width())
                            .arg(referenceArea.height())));

    const QColor base = plot.palette().color(QPalette::Base), ink = plot.palette().color(QPalette::Text);
    // Axis lines are one unit thick, so their thickness in pixels equals the scale; the helper's
    // -1 for an axis it cannot measure fails here too.
    QCOMPARE(xAxisThickness(image, device, scale, ink, base), scale);

    // The flat curve: 2 units thick, wherever no point shape sits on it.
    const QColor colour = plot.styleColor(0);
    // Starts above any real thickness, so finding no curve in any column fails the check below.
    // The minimum is taken because point shapes make some columns taller than the line.
    int thinnest = 1000;
    for (int i = 1; i < 20; ++i) {
        const int column = int(device.left() + device.width() * i / 20);
        const int rows = int(inkRows(image, column, int(device.top()), int(device.bottom()), colour, base).size());
        if (rows > 0)
            thinnest = std::min(thinnest, rows);
    }
    // One extra row is allowed for a line whose edges fall between pixels.
    QVERIFY2(thinnest >= 2 * scale && thinnest <= 2 * scale + 1, qPrintable(QString::number(thinnest)));
}

void PlanPlotTest::textFollowsWidgetFont()
{
    PlanPlot plot;
    plot.setAxisTitles(QStringLiteral("Expected events"), QStringLiteral("Person-time"));
    plot.setLogY(true);
    plot.setSeries({{QStringLiteral("curve"), {{0, 1e3}, {100, 1e6}}, 0}});
    QFont font = plot.font();
    font.setPointSizeF(8);
    plot.setFont(font);
    const QRect target(QPoint(0, 0), QSize(800, 600));
    // The target stays the same throughout, so the margins change only with the font.
    const QRectF small = plot.plotArea(target);
    const QSize smallMinimum = plot.minimumSizeHint();
    font.setPointSizeF(16);
    plot.setFont(font);
    const QRectF large = plot.plotArea(target);
    // Twice the font size needs wider tick labels on the left, a taller legend above and taller
    // labels and titles below, so the plot area shrinks on all three sides.
    QVERIFY(large.left() > small.left() + 10);
    QVERIFY(large.top() > small.top() + 10);
    QVERIFY(large.bottom() < small.bottom() - 10);
    QVERIFY(plot.minimumSizeHint().width() > smallMinimum.width());
    QVERIFY(plot.minimumSizeHint().height() > smallMinimum.height());

    // A font in pixels is drawn at the same size as the same font in points.
    font.setPixelSize(16);
    plot.setFont(font);
    const QRectF pixels = plot.plotArea(target);
    // At 96 dpi, 16 pixels are 16 * 72 / 96 = 12 points. Setting a point size replaces the pixel
    // size set before.
    font.setPointSizeF(12);
    plot.setFont(font);
    const QRectF points = plot.plotArea(target);
    QVERIFY(std::abs(pixels.left() - points.left()) <= 1 && std::abs(pixels.top() - points.top()) <= 1);
}

void PlanPlotTest::savePng_data()
{
    // axisThickness is also the magnification expected of the saved image; 0 turns that check off.
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("axisThickness");

    QTest::newRow("the size hint") << kSize << 1;
    QTest::newRow("twice the size hint looks like scale factor 2") << kSize * 2 << 2;
    // An image smaller than the hint is laid out at its own size, so its lines stay one pixel
    // thick instead of shrinking.
    QTest::newRow("smaller than the hint") << QSize(300, 200) << 1;
    // This is about 3.85 times the hint's width but 1.25 times its height, so there is no whole
    // magnification to measure.
    QTest::newRow("wide and low") << QSize(2000, 400) << 0;
}

void PlanPlotTest::savePng()
{
    QFETCH(QSize, pixels);
    QFETCH(int, axisThickness);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PlanPlot plot;
    // A dark palette, so that the corner pixels show whether the file uses the widget's own
    // colours rather than a fixed white page.
    plot.setPalette(paletteOf(QColor(0x1e, 0x1e, 0x1e), QColor(0xe6, 0xe6, 0xe6)));
    plot.setLogY(true);
    plot.setSeries({{QStringLiteral("curve"), {{0, 1e3}, {10, 1e6}}, 0}});
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    QString error = QStringLiteral("untouched");
    QVERIFY(plot.savePng(path, pixels, &error));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // The size asked for is the size in pixels of the file, whatever magnification the plot is
    // drawn with.
    QCOMPARE(image.size(), pixels);
    const QColor base = plot.palette().color(QPalette::Base), ink = plot.palette().color(QPalette::Text);
    QVERIFY(sameColour(image.pixel(0, 0), base, 0));
    QVERIFY(sameColour(image.pixel(pixels.width() - 1, pixels.height() - 1), base, 0));
    // The plot's file must be the only one left in the folder, with no temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plot.png")});

    if (axisThickness > 0) {
        // The plot as at 520x320 (or the image's own size), magnified.
        const QRectF area = plot.plotArea(QRect(QPoint(0, 0), pixels / axisThickness));
        // The layout is worked out at the unmagnified size and then scaled up: for 1040 x 640 that
        // is 520 x 320 times 2.
        const QRectF device(area.topLeft() * axisThickness, area.size() * axisThickness);
        QCOMPARE(xAxisThickness(image, device, axisThickness, ink, base), axisThickness);
    }
}

void PlanPlotTest::savePdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PlanPlot plot;
    // The accessible name is expected again further down, as the document's title.
    plot.setAccessibleName(QStringLiteral("Person-time against expected events"));
    plot.setLogY(true);
    plot.setAxisTitles(QStringLiteral("Expected events"), QStringLiteral("Person-time"));
    plot.setSeries({{QStringLiteral("curve"), {{0, 1e3}, {10, 1e6}}, 0}});
    const QString path = dir.filePath(QStringLiteral("plot.pdf"));
    QString error;
    QVERIFY2(plot.savePdf(path, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Latin-1 turns each byte into one character, so the binary parts of the file survive and the
    // patterns can search all of it.
    const QString text = QString::fromLatin1(pdf);
    // The lookahead keeps /Pages, the page tree, from being counted as a page.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))), 1);
    // Captures the width and height of the page, which must start at the origin.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)")).match(text);
    QVERIFY(box.hasMatch());
    // A4 landscape in points: 297 x 210 mm.
    QVERIFY(std::abs(box.captured(1).toDouble() - 297 / 25.4 * 72) < 1.5);
    // 297 mm is about 841.9 points and 210 mm about 595.3; the margin allows for sizes rounded to
    // whole points.
    QVERIFY(std::abs(box.captured(2).toDouble() - 210 / 25.4 * 72) < 1.5);
    // The title, as PDF text strings carry it: UTF-16BE after a byte order mark.
    QByteArray title("\xfe\xff", 2);
    // High byte first: P becomes 00 50. The accessible name must not contain parentheses or a
    // backslash, since PDF escapes those inside such a string and the plain byte search would miss
    // them.
    for (QChar c : plot.accessibleName()) {
        title.append(char(c.unicode() >> 8));
        title.append(char(c.unicode() & 0xff));
    }
    QVERIFY(pdf.contains("/Title (" + title + ")"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plot.pdf")});
}

// The path is relative to a fresh folder that already holds a directory named folder and a file
// named old.png. The pixels column matters only to the PNG rows.
void PlanPlotTest::saveFailures_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QSize>("pixels");

    QTest::newRow("png into a missing folder") << false << QStringLiteral("missing/plot.png") << kSize;
    QTest::newRow("pdf into a missing folder") << true << QStringLiteral("missing/plot.pdf") << kSize;
    QTest::newRow("png onto a folder") << false << QStringLiteral("folder") << kSize;
    QTest::newRow("pdf onto a folder") << true << QStringLiteral("folder") << kSize;
    QTest::newRow("png of no pixels") << false << QStringLiteral("plot.png") << QSize(0, 100);
    // The size has to be refused without touching the file that already has this name.
    QTest::newRow("png too large, old file kept") << false << QStringLiteral("old.png") << QSize(20000, 100);
}

void PlanPlotTest::saveFailures()
{
    QFETCH(bool, pdf);
    QFETCH(QString, where);
    QFETCH(QSize, pixels);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    {
        // The inner block closes the file before the folder is listed and before a save is tried
        // over it.
        QFile old(dir.filePath(QStringLiteral("old.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // Hidden entries are included so that a leftover temporary file would show up in the
    // comparison below.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    PlanPlot plot;
    plot.setSeries({{QStringLiteral("curve"), {{0, 1}, {10, 2}}, 0}});
    const QString path = dir.filePath(where);
    QString error;
    const bool saved = pdf ? plot.savePdf(path, &error) : plot.savePng(path, pixels, &error);
    QVERIFY(!saved);
    // The user should see which file failed, written with the separators of the platform.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // At least a dozen characters beyond the path, so the message has to say something besides the
    // file name.
    QVERIFY2(error.size() > QDir::toNativeSeparators(path).size() + 12, qPrintable(error));

    // A failed save must leave neither a new file nor remove an old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Looks inside the directory as well, since the listing above does not descend into it.
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    // The same name in the listing does not prove the same contents, so the file is read back.
    QFile old(dir.filePath(QStringLiteral("old.png")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old contents"));
    // Saving must not create the folder that was missing.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    // A null error pointer is allowed.
    QVERIFY(!(pdf ? plot.savePdf(path, nullptr) : plot.savePng(path, pixels, nullptr)));
}

void PlanPlotTest::keyboardAndAssistiveTechnology()
{
    // The window is on the stack and owns the widgets created below, so they are deleted with it.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *plot = new PlanPlot(&window);
    layout->addWidget(edit);
    layout->addWidget(plot);
    plot->setSeries({{QStringLiteral("curve"), {{0, 1}, {10, 2}}, 0}});
    plot->setAccessibleName(QStringLiteral("Person-time against expected events"));
    plot->setAccessibleDescription(QStringLiteral("Falls from 10⁶ to 10⁴; the table lists the same figures."));
    QPalette palette = plot->palette();
    // A fixed highlight colour, so that the focus frame can be recognised by its exact value.
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    plot->setPalette(palette);
    window.resize(600, 420);
    window.show();
    // Keyboard focus exists only in an active window, so the test waits until the window is on
    // screen and then until it is active before sending a key.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(plot->focusPolicy(), Qt::StrongFocus);
    const QColor base = plot->palette().color(QPalette::Base);
    // Taken before the plot gets focus: a pixel near the left edge, where the frame will appear,
    // must still be background.
    QVERIFY(sameColour(plot->grab().toImage().pixel(1, plot->height() / 2), base, 0));
    // Focus starts in the field created just before the plot, so one Tab must move it to the plot
    // as the next widget in the tab order.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plot);
    // A focus frame shows where the keyboard is.
    QVERIFY(sameColour(plot->grab().toImage().pixel(1, plot->height() / 2), QColor(0x30, 0x8c, 0xc6), 0));

    // Asks for what a screen reader would be given; the interface is checked for null before it is
    // used.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(plot);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Chart);
    QCOMPARE(accessible->text(QAccessible::Name), plot->accessibleName());
    QCOMPARE(accessible->text(QAccessible::Description), plot->accessibleDescription());
    QVERIFY(accessible->state().focusable);
    // Holds because the plot still has the focus that the Tab key gave it.
    QVERIFY(accessible->state().focused);
}

void PlanPlotTest::clearAndSizes()
{
    PlanPlot plot;
    plot.setLogY(true);
    plot.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
    plot.setSeries({{QStringLiteral("curve"), {{0, 1}, {10, 2}}, 0}});
    plot.setMarker(QPointF(5, 1.5), QStringLiteral("here"));
    QVERIFY(plot.hasPlot());
    const QSize minimum = plot.minimumSizeHint();
    // The hint is at least 520 x 320 and grows with the minimum size when large fonts make that
    // bigger.
    QVERIFY(plot.sizeHint().width() >= std::max(520, minimum.width()));
    QVERIFY(plot.sizeHint().height() >= std::max(320, minimum.height()));
    // At its least size the plot area keeps room for a few lines of labels.
    const QRectF area = plot.plotArea(QRect(QPoint(0, 0), minimum));
    // Width and height are both measured in line heights, so the demand follows the font in use.
    QVERIFY(area.height() >= 4 * plot.fontMetrics().height());
    QVERIFY(area.width() >= 8 * plot.fontMetrics().height());

    // Clearing removes the series, the marker with its label and the axis titles, but leaves the
    // choice of a logarithmic y axis as it was.
    plot.clear();
    QVERIFY(!plot.hasPlot());
    QVERIFY(plot.series().isEmpty());
    QVERIFY(!plot.marker().has_value());
    QVERIFY(plot.markerLabel().isEmpty());
    QVERIFY(plot.xTitle().isEmpty() && plot.yTitle().isEmpty());
    QVERIFY(plot.logY());
}

// Supplies main() with an application object, which the widgets and palettes here need. The class
// with Q_OBJECT is defined in a source file, so the code generated for it has to be included at
// the end.
QTEST_MAIN(PlanPlotTest)
#include "planplot_test.moc"
