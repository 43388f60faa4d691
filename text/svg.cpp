/*
 * Draws a Plot as an SVG string and gives the same curves as a Table of text. svg pools the
 * coordinates of the curves and the marker, has makeAxis choose a range and ticks for each
 * direction, and maps data to pixels with px and py, which the grid, curves, marker and points
 * share. Output order is stacking order, so later shapes cover earlier ones. A data value must
 * pass Axis::drawable before it is mapped. Text from the plot goes through escaped before it
 * enters the markup.
 */
#include "text/document.h"
#include "text/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace text {

namespace {

struct Style {
    const char *colour;
    const char *dash;
};

// Each at least 4.5:1 on white; the dash tells them apart without colour.
constexpr std::array<Style, 7> kStyles{{
    {"#1f4e9c", ""},
    {"#b3261e", "8 4"},
    {"#1b6e34", "10 3 2 3"},
    {"#6f3a96", "2 3"},
    {"#8a4f00", "14 4"},
    {"#00626a", "10 3 2 3 2 3"},
    {"#444444", "4 2"},
}};

std::string number(double v)
{
    return fixed(v, 1);
}

// An axis title without its unit: "N (person-days)" -> "N".
std::string_view shortTitle(std::string_view title)
{
    // The result is a view into the caller's title, so that string must outlive it.
    const std::size_t open = title.find(" (");
    return open == std::string_view::npos ? title : title.substr(0, open);
}

// "± error 1, N 64848"
std::string pointText(const Plot &plot, const std::pair<std::string, std::string> &texts)
{
    std::string out(shortTitle(plot.xTitle));
    out += ' ';
    out += texts.first;
    out += ", ";
    out += shortTitle(plot.yTitle);
    out += ' ';
    out += texts.second;
    return out;
}

// An axis from lo to hi: the ticks to label and where a value lies on it.
struct Axis {
    bool log = false;
    // The defaults keep px and py in svg from dividing by zero when an axis has no values.
    double lo = 0, hi = 1; // in axis units (log10 for a logarithmic axis)
    std::vector<double> ticks;

    // Takes the logarithm unchecked, so callers test drawable first; zero would give minus
    // infinity.
    double unit(double v) const { return log ? std::log10(v) : v; }
    bool drawable(double v) const { return std::isfinite(v) && (!log || v > 0); }
};

// Widens the range outwards to round limits. A logarithmic axis runs over whole decades; a linear
// one steps by 1, 2, 5 or 10 times a power of ten, the smallest that covers the range in about six
// steps.
Axis makeAxis(std::vector<double> values, bool log)
{
    Axis axis;
    axis.log = log;
    values.erase(std::remove_if(values.begin(), values.end(), [&](double v) { return !axis.drawable(v); }),
                 values.end());
    // With nothing left, the minimum below would be read through the end iterator, so the default
    // axis goes back, without ticks.
    if (values.empty())
        return axis;
    double lo = axis.unit(*std::min_element(values.begin(), values.end()));
    double hi = axis.unit(*std::max_element(values.begin(), values.end()));
    if (log) {
        lo = std::floor(lo);
        hi = std::ceil(hi);
        // Happens when the values are all one power of ten: 100 alone gives 2 for both limits, and
        // the axis becomes 2 to 3.
        if (hi <= lo)
            hi = lo + 1;
        axis.lo = lo;
        axis.hi = hi;
        const int decades = int(hi - lo);
        // A sixth of the decades, rounded up, for at most seven ticks: 13 decades give (13 + 5) /
        // 6 = 3, so exponents 0, 3, 6, 9 and 12 are labelled.
        const int every = std::max(1, (decades + 5) / 6);
        for (int d = int(lo); d <= int(hi); d += every)
            axis.ticks.push_back(std::pow(10.0, d));
        return axis;
    }
    // Without a width, raw would be 0 and its logarithm minus infinity. A lone 50 becomes 45 to
    // 55; a lone 0 has no size to take a tenth of and becomes -1 to 1.
    if (hi <= lo) {
        const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    // Values from 3 to 47 give raw 7.33 and magnitude 1; 1, 2 and 5 fall short, so the step is 10
    // and the axis runs from 0 to 50.
    const double raw = (hi - lo) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    axis.lo = std::floor(lo / step) * step;
    axis.hi = std::ceil(hi / step) * step;
    // The half step of slack keeps the last tick when repeated addition lands just above hi. A
    // tiny remainder left where the sum should be 0 is set to 0.
    for (double t = axis.lo; t <= axis.hi + step / 2; t += step)
        axis.ticks.push_back(std::abs(t) < step / 1e6 ? 0 : t);
    return axis;
}

// A tick label: powers of ten in full up to a million, then as 10^k.
std::string tickLabel(double v, bool log)
{
    if (log) {
        const int k = int(std::lround(std::log10(v)));
        if (k >= 0 && k <= 6)
            return std::to_string(std::llround(v));
        // Reached below 1 as well as above a million: 0.01 gives the superscript -2. The result is
        // markup, so svg must add it unescaped.
        return "10<tspan baseline-shift=\"super\" font-size=\"75%\">" + std::to_string(k) + "</tspan>";
    }
    return shortNumber(v);
}

} // namespace

std::string svg(const Plot &plot, int width, int height, bool focusablePoints)
{
    std::vector<double> xs, ys;
    for (const PlotCurve &curve : plot.curves)
        for (const auto &[x, y] : curve.points) {
            xs.push_back(x);
            ys.push_back(y);
        }
    // The marker counts towards the ranges, so it fits inside the frame even when it lies beyond
    // the curves.
    if (plot.marker) {
        xs.push_back(plot.marker->first);
        ys.push_back(plot.marker->second);
    }
    // Each direction is filtered by itself: a point with an undrawable y still counts towards the
    // x range.
    const Axis ax = makeAxis(xs, plot.logX), ay = makeAxis(ys, plot.logY);

    // The legend above the plot area, three entries a row.
    std::vector<std::string> entries;
    for (const PlotCurve &curve : plot.curves)
        entries.push_back(curve.name);
    const int perRow = 3;
    // Rounds up to whole rows: 4 curves and a marker give (5 + 2) / 3 = 2 rows, which puts the top
    // of the plot at 14 + 40 = 54.
    const int legendRows = int((entries.size() + (plot.marker ? 1 : 0) + perRow - 1) / perRow);
    const double left = 78, right = 16, top = 14 + 20.0 * legendRows, bottom = 56;
    const double pw = width - left - right, ph = height - top - bottom;
    const auto px = [&](double x) { return left + (ax.unit(x) - ax.lo) / (ax.hi - ax.lo) * pw; };
    // SVG's y grows downwards, so the value's share of the height is taken off the bottom edge.
    const auto py = [&](double y) { return top + ph - (ay.unit(y) - ay.lo) / (ay.hi - ay.lo) * ph; };

    // A group when its points take the focus: an image's parts are hidden
    // from assistive technology.
    std::string out = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"")
                      + (focusablePoints ? "group" : "img") + "\" aria-labelledby=\"plot-title plot-desc\" width=\""
                      + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
                      + std::to_string(width) + ' ' + std::to_string(height)
                      + "\" font-family=\"system-ui, 'DejaVu Sans', sans-serif\" font-size=\"12\">\n";
    out += "<title id=\"plot-title\">" + escaped(plot.yTitle + " against " + plot.xTitle) + "</title>\n";
    out += "<desc id=\"plot-desc\">" + escaped(plot.description) + "</desc>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
           + "\" fill=\"#ffffff\"/>\n";
    // True only with no points and no marker. Values that are all undrawable still get the frame,
    // without ticks on that axis.
    if (xs.empty()) {
        out += "<text x=\"" + number(width / 2.0) + "\" y=\"" + number(height / 2.0)
               + "\" text-anchor=\"middle\">No plot for these inputs</text>\n</svg>";
        return out;
    }

    // Grid, ticks and labels.
    out += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
    for (const double t : ax.ticks)
        out += "<line x1=\"" + number(px(t)) + "\" y1=\"" + number(top) + "\" x2=\"" + number(px(t)) + "\" y2=\""
               + number(top + ph) + "\"/>\n";
    for (const double t : ay.ticks)
        out += "<line x1=\"" + number(left) + "\" y1=\"" + number(py(t)) + "\" x2=\"" + number(left + pw) + "\" y2=\""
               + number(py(t)) + "\"/>\n";
    out += "</g>\n<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(pw) + "\" height=\""
           + number(ph) + "\" fill=\"none\" stroke=\"#1a1a1a\"/>\n<g fill=\"#1a1a1a\">\n";
    for (const double t : ax.ticks)
        out += "<text x=\"" + number(px(t)) + "\" y=\"" + number(top + ph + 16) + "\" text-anchor=\"middle\">"
               + tickLabel(t, ax.log) + "</text>\n";
    for (const double t : ay.ticks)
        out += "<text x=\"" + number(left - 6) + "\" y=\"" + number(py(t) + 4) + "\" text-anchor=\"end\">"
               + tickLabel(t, ay.log) + "</text>\n";
    out += "<text x=\"" + number(left + pw / 2) + "\" y=\"" + number(height - 12.0) + "\" text-anchor=\"middle\">"
           + escaped(plot.xTitle) + "</text>\n";
    out += "<text transform=\"translate(16 " + number(top + ph / 2) + ") rotate(-90)\" text-anchor=\"middle\">"
           + escaped(plot.yTitle) + "</text>\n</g>\n";

    // Curves, gaps where a point cannot be drawn.
    for (std::size_t i = 0; i < plot.curves.size(); ++i) {
        const Style &style = kStyles[i % kStyles.size()];
        std::string path;
        // Whether the previous point was drawn. The first point after a gap starts a new subpath
        // with M, so no line bridges the gap: two points, an undrawable one and two more give M L
        // M L.
        bool pen = false;
        for (const auto &[x, y] : plot.curves[i].points) {
            if (!ax.drawable(x) || !ay.drawable(y)) {
                pen = false;
                continue;
            }
            path += (pen ? " L" : (path.empty() ? "M" : " M")) + number(px(x)) + ' ' + number(py(y));
            pen = true;
        }
        if (path.empty())
            continue;
        out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + style.colour + "\" stroke-width=\"2\"";
        if (*style.dash)
            out += std::string(" stroke-dasharray=\"") + style.dash + "\"";
        out += "/>\n";
    }
    if (plot.marker && ax.drawable(plot.marker->first) && ay.drawable(plot.marker->second))
        out += "<circle cx=\"" + number(px(plot.marker->first)) + "\" cy=\"" + number(py(plot.marker->second))
               + "\" r=\"6\" fill=\"none\" stroke=\"#1a1a1a\" stroke-width=\"2\"/>\n";

    // Written after the curves, so the circles lie on top of the lines. Points and texts pair by
    // index, and a point without a text gets no circle.
    if (focusablePoints) {
        out += "<g class=\"points\">\n";
        for (std::size_t i = 0; i < plot.curves.size(); ++i) {
            const PlotCurve &curve = plot.curves[i];
            for (std::size_t j = 0; j < curve.points.size() && j < curve.texts.size(); ++j) {
                const auto &[x, y] = curve.points[j];
                if (!ax.drawable(x) || !ay.drawable(y))
                    continue;
                std::string name = curve.name;
                name += ": ";
                name += pointText(plot, curve.texts[j]);
                out += "<circle tabindex=\"0\" role=\"img\" aria-label=\"";
                out += escaped(name);
                out += "\" cx=\"" + number(px(x)) + "\" cy=\"" + number(py(y)) + "\" r=\"4\" fill=\"";
                out += kStyles[i % kStyles.size()].colour;
                out += "\"><title>";
                out += escaped(name);
                out += "</title></circle>\n";
            }
        }
        out += "</g>\n";
    }

    // Legend.
    const double columnWidth = (width - left - right) / perRow;
    // Runs one past the last curve, and that extra round is the marker's entry in the next free
    // cell. After three curves it starts the second row, at y = 34.
    for (std::size_t i = 0; i <= entries.size(); ++i) {
        const bool markerEntry = i == entries.size();
        if (markerEntry && !plot.marker)
            break;
        const double x = left + double(i % perRow) * columnWidth;
        const auto row = i / perRow; // whole rows above this entry
        const double y = 14 + 20.0 * double(row);
        if (markerEntry) {
            out += "<circle cx=\"" + number(x + 12) + "\" cy=\"" + number(y)
                   + "\" r=\"5\" fill=\"none\" "
                     "stroke=\"#1a1a1a\" stroke-width=\"2\"/>\n";
            out += "<text x=\"" + number(x + 30) + "\" y=\"" + number(y + 4) + "\">" + escaped(plot.markerLabel)
                   + "</text>\n";
            break;
        }
        const Style &style = kStyles[i % kStyles.size()];
        out += "<line x1=\"" + number(x) + "\" y1=\"" + number(y) + "\" x2=\"" + number(x + 24) + "\" y2=\"" + number(y)
               + "\" stroke=\"" + style.colour + "\" stroke-width=\"2\"";
        if (*style.dash)
            out += std::string(" stroke-dasharray=\"") + style.dash + "\"";
        out +=
            "/>\n<text x=\"" + number(x + 30) + "\" y=\"" + number(y + 4) + "\">" + escaped(entries[i]) + "</text>\n";
    }
    return out + "</svg>";
}

// Built from the texts and not the points, so a point left as a gap in the drawing keeps its row
// if it has a text. The marker has no row.
Table plotTable(const Plot &plot)
{
    Table table;
    table.caption = plot.yTitle + " against " + plot.xTitle;
    table.header = {"curve", plot.xTitle, plot.yTitle};
    for (const PlotCurve &curve : plot.curves)
        for (const auto &[x, y] : curve.texts)
            table.rows.push_back({curve.name, x, y});
    return table;
}

} // namespace text
