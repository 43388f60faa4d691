#!/usr/bin/python3
"""On a real X server: Ctrl+R on the calculator opens the planning report,
whose methods table a screen reader reads over AT-SPI as a table, cell by
cell through the Table interface, with the column and row headers a sighted
user sees: a method a column, the analysis interval's column named as such,
a figure a row; every figure is
checked against one worked out here from the defaults (1 per 10000 per day,
± 1, design effect 1.0, 95%). The scenario
table is a table whose headers name each row's error and design effect, and
the plot is a chart with a name and a description."""
import functools
import math
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

import pyatspi

from spinsteps_test import application, find, pump, start_in_rate

CONTROL = 1 << 2   # X's ControlMask
KEY_R = 0x72

getcontext().prec = 50
Z = Fraction(196, 100)   # the normal quantile at 95% as the program takes it
ALPHA = 0.05


# ---------------------------------------------------------------------------
# The plan at the defaults, worked out independently of the program.

def poisson_cdf(k, mu):
    """P(K <= k) for K ~ Poisson(mu), summed term by term."""
    if k < 0:
        return 0.0
    term = total = math.exp(-mu)
    for i in range(1, k + 1):
        term *= mu / i
        total += term
    return total


def gamma_cdf(a, x):
    """The regularised lower incomplete gamma function P(a, x) by its series."""
    if x <= 0:
        return 0.0
    term = math.exp(a * math.log(x) - x - math.lgamma(a + 1))
    total, n = term, 0
    while term > 1e-18 * total:
        n += 1
        term *= x / (a + n)
        total += term
    return total


def bisect(f, lo, hi):
    """The root of an increasing f between lo and hi, to the last bit."""
    for _ in range(200):
        mid = (lo + hi) / 2
        if mid in (lo, hi):
            break
        lo, hi = (mid, hi) if f(mid) < 0 else (lo, mid)
    return (lo + hi) / 2


def gamma_quantile(a, p):
    return bisect(lambda x: gamma_cdf(a, x) - p, 0.0, a + 100.0)


def limits(method, k):
    """The method's interval for a count k, in count units."""
    z = float(Z)
    if method == "normal":
        return k - z * math.sqrt(k), k + z * math.sqrt(k)
    if method == "score":
        r = z * math.sqrt(k + z * z / 4)
        return k + z * z / 2 - r, k + z * z / 2 + r
    lower = 0.0 if k == 0 else gamma_quantile(k, ALPHA / 2)   # Garwood
    return lower, gamma_quantile(k + 1, 1 - ALPHA / 2)


@functools.lru_cache(maxsize=None)
def half_width(method, k):
    lower, upper = limits(method, k)
    return (upper - lower) / 2


def method_n(method, rate, error, design_effect=Fraction(1)):
    """N: design effect times the person-time t at which the interval around
    the expected count rate·t has half-width error·t, rounded up."""
    if method == "normal":
        return math.ceil(design_effect * Z * Z * rate / (error * error))
    if method == "score":
        z, lam, h, d = (Decimal(v.numerator) / Decimal(v.denominator) for v in (Z, rate, error, design_effect))
        return math.ceil(d * z * z * (lam + (lam * lam + h * h).sqrt()) / (2 * h * h))
    x = bisect(lambda x: float(error / rate) * x - half_width("exact", x), 0.5, 100.0)
    return math.ceil(float(design_effect) * x / float(rate))


def below(method, k, error):
    """The largest whole T with error·T < hw(k): exactly where hw is a
    square root of a rational."""
    if method == "exact":
        return math.ceil(half_width(method, k) / float(error)) - 1
    square = Z * Z * (k if method == "normal" else k + Z * Z / 4) / (error * error)
    root = math.isqrt(square.numerator // square.denominator)
    return root - 1 if root * root == square else root


def first_count(method):
    """The least count whose interval has a width: the normal interval at no
    event is [0, 0], and never meets the precision."""
    return 1 if half_width(method, 0) == 0 else 0


def held(method, k, t, rate):
    """P(first <= K <= k) at T = t: the chance of meeting the precision while
    k is the largest count whose half-width is at most error·T."""
    mu = float(rate) * t
    return poisson_cdf(k, mu) - poisson_cdf(first_count(method) - 1, mu)


def chance(method, t, rate, error):
    """P(0 < hw(K) <= error·T): hw grows with the count."""
    h_t = float(error) * t
    if half_width(method, first_count(method)) > h_t:
        return 0.0
    k = 0
    while half_width(method, k + 1) <= h_t:
        k += 1
    return held(method, k, t, rate)


def assurance_n(method, q, rate, error):
    """The smallest whole T from which on the chance is at least q. While
    the largest count with hw(k) <= error·T stays k (a run of person-times),
    the chance P(first <= K <= k) as a function of the mean mu has the
    derivative e^-mu (1[first = 1] - mu^k / k!): it falls, or rises and
    then falls, so it is least at one of the run's ends. A run short of q at
    its end has its last short T there; one short at its start alone, where
    it still rises, has it where the rise passes q (bisected). Runs are
    scanned until the chance is 1 to nine places at both ends."""
    first = first_count(method)
    last_short, k = below(method, first, error), first
    while True:
        start, end = max(below(method, k, error) + 1, 1), below(method, k + 1, error)
        if end >= start:
            at_start, at_end = held(method, k, start, rate), held(method, k, end, rate)
            if at_end < q:
                last_short = end
            elif at_start < q:
                lo, hi = start, end
                while hi - lo > 1:
                    mid = (lo + hi) // 2
                    lo, hi = (mid, hi) if held(method, k, mid, rate) < q else (lo, mid)
                last_short = lo
            if min(at_start, at_end) > 1 - 1e-9 and k > 10:
                return last_short + 1
        k += 1


def coverage(method, t, rate):
    mu = float(rate) * t
    return sum(math.exp(-mu + k * math.log(mu) - math.lgamma(k + 1))
               for k in range(int(mu + 40 * math.sqrt(mu) + 40))
               if limits(method, k)[0] <= mu <= limits(method, k)[1])


def percent(p):
    """A chance as a sighted user reads it in the table."""
    shown = f"{p * 100:.1f}"
    if p > 0 and shown == "0.0":
        return "< 0.1%"
    if p < 1 and shown == "100.0":
        return "> 99.9%"
    return shown + "%"


def events(value):
    """Expected events to three significant digits, whole from 100 up."""
    if value >= 99.95:
        return str(round(value))
    rounded = float(f"{value:.3g}")
    return f"{rounded:.{max(0, 2 - math.floor(math.log10(rounded)))}f}"


def limit(value):
    """A limit of the interval expected: as events, a tiny one in three digits."""
    if value == 0:
        return "0"
    return f"{value:.3g}" if value < 0.001 else events(value)


def expected_interval(method, n, rate):
    """The interval at the expected count, per 10000 per day, "lower–upper".
    The normal lower limit is 0 where mu <= z², decided in fractions."""
    mu = rate * n
    lower, upper = limits(method, float(mu))
    if method == "normal" and mu <= Z * Z:
        lower = 0.0
    scale = 10000 / n
    return f"{limit(max(lower, 0.0) * scale)}\u2013{limit(upper * scale)}"


BAND = (Fraction(8, 10), Fraction(12, 10))   # the report's rate band until another is set


def expected_row(method, rate, error):
    n = method_n(method, rate, error)
    mu = float(rate) * n
    # At a true rate f times the one assumed only the count moves: the
    # intervals and the planned width stay.
    return [str(n), events(mu), expected_interval(method, n, rate), percent(coverage(method, n, rate)),
            percent(math.exp(-mu)), percent(chance(method, n, rate, error)),
            str(assurance_n(method, 0.8, rate, error)), str(assurance_n(method, 0.9, rate, error))] \
        + [percent(coverage(method, n, rate * f)) for f in BAND] + [percent(chance(method, n, rate * f, error))
                                                                    for f in BAND]


# The three whose figures this test computes itself; the report lists six.
METHODS = ["normal", "score", "exact"]
LABELS = ["normal", "score", "exact", "mid-P exact", "Jeffreys", "Byar"]
ANALYSIS = "exact"   # the report's analysis interval until another is chosen
FIGURES = ["N (person-days)", "expected events", "expected interval (per 10000 per day)", "coverage",
           "P(no event)", "chance of meeting the precision", "N for 80% chance", "N for 90% chance",
           "coverage at 0.8×", "coverage at 1.2×", "chance at 0.8×", "chance at 1.2×"]
SCENARIO_COLUMNS = [f"{m} N (person-days)" for m in LABELS] + [f"{m} N for 80% chance" for m in LABELS]


# ---------------------------------------------------------------------------

def words(text):
    """Text as a reader speaks it: the header's line break is a space."""
    return " ".join((text or "").split())


def table_of(app, name, rows):
    """The table named name once it has the given number of rows (any when
    rows is None), or None."""
    found = []

    def ready():
        node = find(app, pyatspi.ROLE_TABLE, name)
        if node is None:
            return False
        found[:] = [node]
        return rows is None or node.queryTable().nRows == rows
    pump(20, ready)
    return found[0] if found else None


def main():
    app = application()
    start_in_rate(app)
    failures = []

    def check(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail else ''}")
        if not ok:
            failures.append(what)

    if find(app, pyatspi.ROLE_TABLE, "Plans by method") is not None:
        sys.exit("the report is there before Ctrl+R")
    pyatspi.Registry.generateKeyboardEvent(CONTROL, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(KEY_R, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(CONTROL, None, pyatspi.KEY_UNLOCKMODIFIERS)

    methods = table_of(app, "Plans by method", len(FIGURES))
    if methods is None:
        sys.exit("Ctrl+R opened no table named 'Plans by method'")
    table = methods.queryTable()
    check(f"methods table: a table of {len(FIGURES)} rows by {len(LABELS)} columns",
          methods.getRole() == pyatspi.ROLE_TABLE and (table.nRows, table.nColumns) == (len(FIGURES), len(LABELS)),
          f"{methods.getRoleName()}, {table.nRows} x {table.nColumns}")

    for row, text in enumerate(FIGURES):
        header = table.getRowHeader(row)
        check(f"row {row} header", header is not None
              and header.getRole() == pyatspi.ROLE_TABLE_ROW_HEADER and words(header.name) == text
              and words(table.getRowDescription(row)) == text,
              f"{header.name if header else None!r}, description {table.getRowDescription(row)!r}")

    rate = error = Fraction(1, 10000)
    for column, label in enumerate(LABELS):
        header = table.getColumnHeader(column)
        name = f"{label} (analysis)" if label == ANALYSIS else label
        check(f"column {column} header", header is not None
              and header.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER
              and words(header.name) == name and words(table.getColumnDescription(column)) == name,
              f"{header.name if header else None!r}, description {table.getColumnDescription(column)!r}")
    for column, method in enumerate(METHODS):
        expected = expected_row(method, rate, error)
        cells = [table.getAccessibleAt(row, column) for row in range(table.nRows)]
        read = [cell.name if cell is not None else None for cell in cells]
        roles = {cell.getRole() for cell in cells if cell is not None}
        check(f"{method} column cell by cell", read == expected and roles == {pyatspi.ROLE_TABLE_CELL},
              f"read {read}, expected {expected}")
    # The normal N at the defaults is 1.96² · 10000 person-days exactly.
    check("normal N", table.getAccessibleAt(0, 0).name == "38416")

    # The scenario table: one row per pair of the listed errors and design
    # effects, each named by its pair; its normal and score N as above.
    errors_edit = find(app, pyatspi.ROLE_TEXT, "Scenario errors")
    effects_edit = find(app, pyatspi.ROLE_TEXT, "Scenario design effects")
    errors = [int(e) for e in errors_edit.queryText().getText(0, -1).split(",")]
    effects = [d.strip() for d in effects_edit.queryText().getText(0, -1).split(",")]
    scenarios = table_of(app, "Scenarios", len(errors) * len(effects))
    check("scenario table found", scenarios is not None)
    if scenarios is not None:
        table = scenarios.queryTable()
        check(f"scenario table: a table, a row per pair, {len(SCENARIO_COLUMNS)} columns",
              scenarios.getRole() == pyatspi.ROLE_TABLE
              and (table.nRows, table.nColumns) == (len(errors) * len(effects), len(SCENARIO_COLUMNS)),
              f"{table.nRows} x {table.nColumns} for errors {errors} and design effects {effects}")
        headers = [words(table.getColumnHeader(c).name) for c in range(table.nColumns)]
        check("scenario column headers", headers == SCENARIO_COLUMNS, headers)
        pairs = [(e, d) for e in errors for d in effects]
        for row, (e, d) in enumerate(pairs[:table.nRows]):
            name = table.getRowHeader(row).name
            effect = Fraction(d)
            n = [str(method_n(m, rate, Fraction(e, 10000), effect)) for m in ("normal", "score")]
            read = [table.getAccessibleAt(row, c).name for c in range(2)]
            check(f"scenario row {row}", name == f"± {e}, design effect {d}" and read == n,
                  f"{name!r}: read {read}, expected {n}")

    plot = find(app, pyatspi.ROLE_CHART, "Plot of N against the ± error")
    check("plot: a chart with a name", plot is not None)
    if plot is not None:
        description = plot.description or ""
        check("plot's description names what is drawn",
              "logarithmic" in description and "design effect 1.0" in description and "95%" in description,
              repr(description))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
