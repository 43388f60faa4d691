#!/usr/bin/env python3
"""The planning core's figures, as plan_dump prints them, against values
built here with SciPy: the intervals from their closed forms at 60 digits
(normal, score, Byar), SciPy's gamma quantiles (exact, Jeffreys) or the
mid-P equations solved with Brent's method on SciPy's incomplete gamma
functions; coverage and assurance summed over the Poisson distribution, N
for an assurance by scanning every whole person-time, the normal and score
N from their formulas at 60 digits (exactly where they are rational), the
other N bracketed and, for small plans, found by trying every whole
person-time, the expected interval at the real count; and for a given
person-time, the errors and the coverage summed. With the command line's
path too, its JSON against the same values: its plans, an error relative to
the rate against the same plan in absolute units, and the coverage and
assurance at the rate band's factors summed at the shifted mean.

    planning_scipy_test.py path/to/plan_dump [path/to/vornaquist-cli]
"""
import functools
import json
import math
import os
import subprocess
import sys
import unittest
from decimal import Decimal, getcontext
from fractions import Fraction

import numpy as np
from scipy import optimize, special, stats

getcontext().prec = 60
PROBABILITY = 1e-9
PLAN_DUMP = None
CLI = None

# Small enough to scan every whole T up to three times the answer.
SMALL = [
    (90, 5, 2, 100, "1.0"), (95, 5, 2, 100, "1.0"), (99, 5, 2, 100, "1.0"),
    (90, 3, 1, 10, "2.5"), (95, 2, 1, 10, "1.0"), (99, 7, 2, 1, "1.5"),
    (99, 1, 3, 10, "1.0"), (90, 12, 5, 100, "9.5"), (95, 1, 1, 10000, "1.0"),
    (90, 1, 500, 1, "1.0"),
]
# N near 10^13: checked for N and for what it delivers, not scanned.
LARGE = [
    (90, 991, 1, 2127816634, "7.0"), (99, 998, 1, 1894595699, "6.3"),
    (95, 1000, 1, 2147483647, "9.5"), (99, 1000, 1, 2147483647, "9.5"),
]

PI = Decimal("3.14159265358979323846264338327950288419716939937510582097494459")


def phi_decimal(x):
    """The standard normal distribution function by the series of erf."""
    t = x / Decimal(2).sqrt()
    total, term, n = Decimal(0), t, 0
    while True:
        add = term / (2 * n + 1)
        total += add
        if abs(add) < Decimal(10) ** -58:
            break
        n += 1
        term = -term * t * t / n
    return (1 + 2 / PI.sqrt() * total) / 2


def z_decimal(level):
    """1.96 at 95%; else the quantile at (100 + level) / 200, by Newton's
    method from SciPy's double (whose 0.95 is not quite 95/100)."""
    if level == 95:
        return Decimal("1.96")
    p = Decimal(100 + level) / 200
    z = Decimal(repr(stats.norm.ppf(float(p))))
    for _ in range(6):
        density = (-z * z / 2).exp() / (2 * PI).sqrt()
        z -= (phi_decimal(z) - p) / density
    return z


def z_float(level):
    return float(z_decimal(level))


METHODS = ["normal", "score", "exact", "midp", "jeffreys", "byar"]


def limits(method, k, level):
    k = np.asarray(k, dtype=float)
    z = z_float(level)
    half_alpha = (100 - level) / 200
    if method == "normal":
        r = z * np.sqrt(k)
        return k - r, k + r
    if method == "score":
        c = k + z * z / 2
        r = z * np.sqrt(k + z * z / 4)
        return c - r, c + r
    if method == "exact":
        lower = np.where(k > 0, stats.gamma.ppf(half_alpha, np.maximum(k, 1e-300)), 0.0)
        upper = stats.gamma.isf(half_alpha, k + 1)
        return lower, upper
    if method == "jeffreys":
        lower = np.where(k > 0, stats.gamma.ppf(half_alpha, k + 0.5), 0.0)
        return lower, stats.gamma.isf(half_alpha, k + 0.5)
    if method == "byar":
        with np.errstate(divide="ignore", invalid="ignore"):
            bracket = 1 - 1 / (9 * k) - z / (3 * np.sqrt(k))
            lower = np.where((k > 0) & (bracket > 0), k * bracket ** 3, 0.0)
        k1 = k + 1
        return lower, k1 * (1 - 1 / (9 * k1) + z / (3 * np.sqrt(k1))) ** 3
    if method == "midp":
        brackets = midp_brackets(k, level)
        lower, upper = np.empty_like(k), np.empty_like(k)
        for i in np.ndindex(k.shape):
            lower[i], upper[i] = midp_solve(k[i], level, *(b[i] for b in brackets))
        return lower, upper
    raise ValueError(method)


def midp_brackets(k, level):
    """Where the mid-P limits lie: P(a, μ) falls as the shape a grows, so
    the lower limit lies between the exact lower limits at shapes k and
    k + 1 and the upper one between the upper limits at k and k + 1."""
    half_alpha = (100 - level) / 200
    k = np.asarray(k, dtype=float)
    low = np.where(k > 0, stats.gamma.ppf(half_alpha, np.maximum(k, 1e-300)), 0.0)
    up = np.where(k > 0, stats.gamma.isf(half_alpha, np.maximum(k, 1e-300)), 0.0)
    return low, stats.gamma.ppf(half_alpha, k + 1), up, stats.gamma.isf(half_alpha, k + 1)


def midp_solve(x, level, low, low1, up, up1):
    """The mid-P limits at the count x by Brent's method on their defining
    equations, within the brackets of midp_brackets."""
    half_alpha = (100 - level) / 200
    x = float(x)

    def root(f, a, b):
        # The brackets come from quantiles good to some digits: widened so
        # that the sign surely changes, down to 0 for a lower end near 0.
        a, b = a * (1 - 1e-9), b * (1 + 1e-9)
        if f(a) > 0:
            a = 0.0
        assert f(a) <= 0 <= f(b) or f(a) >= 0 >= f(b), f"mid-P at {x}: no sign change"
        return optimize.brentq(f, a, b, xtol=1e-300, rtol=4 * np.finfo(float).eps, maxiter=1000)

    lower = 0.0
    if x > 0:
        lower = root(lambda m: (special.gammainc(x, m) + special.gammainc(x + 1, m)) / 2 - half_alpha, low, low1)
    # Q(0, μ) = 0: no count lies below none.
    q0 = (lambda m: special.gammaincc(x, m)) if x > 0 else (lambda m: 0.0)
    upper = root(lambda m: half_alpha - (q0(m) + special.gammaincc(x + 1, m)) / 2, up, up1)
    return lower, upper


def sum_limits(method, k, level, mu, target):
    """The limits at the counts k as far as a sum over them needs: their
    place against μ, and the half-width's against the target. For mid-P
    only the few counts whose brackets do not settle that are solved (a
    mean of 10^8 spans 800000 counts); the others get the middle of their
    brackets, on the same side of μ and of the target as the limit."""
    if method != "midp":
        return limits(method, k, level)
    k = np.asarray(k, dtype=float)
    low, low1, up, up1 = midp_brackets(k, level)

    def straddles(a, b, bound):
        margin = 1e-11 * max(bound, 1)  # far beyond at_most's ties
        return (a <= bound + margin) & (b >= bound - margin)

    solve = (k == 0) | straddles(low, low1, mu) | straddles(up, up1, mu) \
        | straddles(up - low1, up1 - low, 2 * target)
    lower, upper = (low + low1) / 2, (up + up1) / 2
    for i in np.nonzero(solve)[0]:
        lower[i], upper[i] = midp_solve(k[i], level, low[i], low1[i], up[i], up1[i])
    return lower, upper


def closed_limits(method, x, level):
    """The normal, score and Byar limits at x (a Decimal) at 60 digits;
    the normal lower one as the formula gives it, below 0 or not."""
    z = z_decimal(level)
    if method == "normal":
        return x - z * x.sqrt(), x + z * x.sqrt()
    if method == "score":
        c, r = x + z * z / 2, z * (x + z * z / 4).sqrt()
        return c - r, c + r
    assert method == "byar", method
    lower = Decimal(0)
    if x > 0:
        bracket = 1 - 1 / (9 * x) - z / (3 * x.sqrt())
        lower = x * bracket ** 3 if bracket > 0 else Decimal(0)
    x1 = x + 1
    return lower, x1 * (1 - 1 / (9 * x1) + z / (3 * x1.sqrt())) ** 3


CLOSED = ("normal", "score", "byar")


def half_width(method, k, level):
    lower, upper = limits(method, k, level)
    return (upper - lower) / 2


def at_most(a, b):
    """a <= b with a real tie counted as within; and where only exact
    arithmetic could tell."""
    tied = np.abs(a - b) <= 1e-13 * np.maximum(np.maximum(np.abs(a), np.abs(b)), 1)
    return tied | (a <= b), tied


def decimal(fraction):
    return Decimal(fraction.numerator) / Decimal(fraction.denominator)


def counts(mu):
    spread = 40 * math.sqrt(mu) + 60
    return np.arange(max(0, int(mu - spread)), int(mu + spread) + 1)


def mass(mask, k, p, mu):
    """P(K in the counts the mask picks): the terms summed; for a mean
    count in the millions, where SciPy's pmf keeps fewer digits than
    needed, the run of counts through the distribution function."""
    if mu < 1e4:
        return p[mask].sum()
    picked = k[mask]
    assert len(picked) == picked[-1] - picked[0] + 1, "not one run of counts"
    return stats.poisson.cdf(picked[-1], mu) - stats.poisson.cdf(picked[0] - 1, mu)


class Plan:
    """A plan; its error per the denominator a whole number, or a Fraction
    for one given relative to the rate."""

    def __init__(self, level, events, error, denominator, design_effect):
        self.level, self.events, self.error = level, events, error
        self.denominator, self.text = denominator, design_effect
        self.D = Fraction(design_effect)
        self.lam = events / denominator
        self.h = float(Fraction(error) / denominator)

    def __str__(self):
        return (f"{self.events} per {self.denominator} ± {self.error}, "
                f"D {self.text}, {self.level}%")

    def deliver(self, method, T, factor=Fraction(1)):
        """What T delivers; with a factor, coverage and assurance if the
        true mean is factor·μ, the intervals and the target unchanged."""
        D = float(self.D)
        mu = float(self.effective(T) * factor)
        target = self.h * T / D
        k = counts(mu)
        p = stats.poisson.pmf(k, mu)
        lower, upper = sum_limits(method, k, self.level, mu, target)
        low, low_tied = at_most(lower, mu)
        high, high_tied = at_most(mu, upper)
        narrow, narrow_tied = at_most((upper - lower) / 2, target)
        if self.level == 95 and method in ("normal", "score"):
            # z = 1.96: every comparison is between rationals and square
            # roots of rationals, so a near tie is settled exactly.
            for i in np.nonzero(low_tied | high_tied | narrow_tied)[0]:
                low[i], high[i], narrow[i] = self.exactly_within(method, int(k[i]), T, factor)
                low_tied[i] = high_tied[i] = narrow_tied[i] = False
        # An interval of no width (the normal one at no event) never meets
        # the precision, however narrow the target.
        narrow &= upper - lower > 0
        tied = p[(low & high & (low_tied | high_tied)) | narrow_tied].sum()
        expected_lower, expected_upper = self.expected_interval(method, T)
        return {"expected": self.lam * T, "effective": float(self.effective(T)), "p_zero": math.exp(-mu),
                "coverage": mass(low & high, k, p, mu), "assurance": mass(narrow, k, p, mu), "tied": tied,
                "lower": expected_lower, "upper": expected_upper}

    def effective(self, T):
        return Fraction(self.events * T, self.denominator) / self.D

    def expected_interval(self, method, T):
        """The interval at the real count x = λT/D, times D·d/T: the closed
        forms at 60 digits, the others from SciPy's gamma functions."""
        x = self.effective(T)
        scale = self.D * self.denominator / T
        if method not in CLOSED:
            lower, upper = limits(method, float(x), self.level)
            return float(lower) * float(scale), float(upper) * float(scale)
        lower, upper = closed_limits(method, decimal(x), self.level)
        sd = decimal(scale)
        return float(max(Decimal(0), lower) * sd), float(upper * sd)

    def assurance_n(self, method, q):
        """The smallest T from which on the assurance stays >= q, by the
        assurance at every whole T to three times past the last one below.
        Where a T's verdict rests on a count tied with the target, the tie
        must be exact (only at 95%, where z is rational)."""
        D = float(self.D)
        z = z_float(self.level)
        score = D * z * z * (self.lam + math.sqrt(self.lam ** 2 + self.h ** 2)) / (2 * self.h ** 2)
        upto = max(300, 3 * math.ceil(score))
        while True:
            T, a_in, a_out, n_in, n_out = self.assurance_scan(method, upto)
            below = np.nonzero(a_in < q)[0]
            last_below = int(T[below[-1]]) if len(below) else 0
            if upto >= 3 * (last_below + 1):
                break
            upto = 3 * (last_below + 1)
        for i in np.nonzero((a_in >= q) & (a_out < q))[0]:
            for kk in range(n_out[i], n_in[i]):
                assert self.level == 95 and method != "exact" \
                    and self.exactly_within(method, kk, int(T[i]))[2], \
                    f"{self}, {method}: T {int(T[i])} rests on a near tie at k {kk}"
        return last_below + 1

    @functools.lru_cache(maxsize=None)
    def assurance_scan(self, method, upto):
        """The assurance at every T = 1 .. upto, counting counts near a tie
        with the target in (a_in) and out (a_out); n_in, n_out: how many
        counts from 0 on are within the target, ties in and out. The
        half-width rises with the count (checked), so the counts within
        run from 0 on, and the assurance is a difference of two Poisson
        distribution functions, short of the counts of no width."""
        D = float(self.D)
        T = np.arange(1, upto + 1, dtype=float)
        mu = self.lam * T / D
        target = self.h * T / D
        k = np.arange(0, counts(mu[-1])[-1] + 1)
        lower, upper = limits(method, k, self.level)
        w = (upper - lower) / 2
        assert (np.diff(w) > 0).all(), f"{self}, {method}: a half-width that does not rise with the count"
        zero = int((w <= 0).sum())
        slack = 1e-13 * np.maximum(target, 1)  # as at_most's ties
        n_in = np.searchsorted(w, target + slack, side="right")
        n_out = np.searchsorted(w, target - slack, side="left")

        def within(n):
            n = np.maximum(n, zero)
            return stats.poisson.cdf(n - 1, mu) - stats.poisson.cdf(zero - 1, mu)

        return T, within(n_in), within(n_out), n_in, n_out

    def exactly_within(self, method, k, T, factor=Fraction(1)):
        """At 95%: lower(k) <= μ, μ <= upper(k), hw(k) <= hT/D, in exact
        arithmetic (each side a rational plus a square root of one)."""
        z2 = Fraction(196, 100) ** 2
        target = Fraction(self.error) * T / self.denominator / self.D
        mu = self.effective(T) * factor
        centre, radius2 = (Fraction(k), z2 * k) if method == "normal" else (k + z2 / 2, z2 * (k + z2 / 4))
        # centre − √radius2 <= μ  and  μ <= centre + √radius2
        low = centre - mu <= 0 or (centre - mu) ** 2 <= radius2
        high = mu - centre <= 0 or (mu - centre) ** 2 <= radius2
        return low, high, radius2 <= target ** 2

    def person_time(self, method):
        """D·t by root-finding in doubles: good to some 1e-12 relative."""
        c = float(Fraction(self.error) / self.events)
        f = lambda x: float(half_width(method, x, self.level)) - c * x
        hi = 1.0
        while f(hi) > 0:
            hi *= 2
        x = optimize.brentq(f, 0.0, hi, xtol=1e-300, rtol=1e-15, maxiter=500)
        return x * float(self.D) / self.lam

    def normal_n(self):
        e, err, d = self.events, Fraction(self.error), self.denominator
        if self.level == 95:
            return math.ceil(self.D * Fraction(38416, 10000) * e * d / (err * err))
        z = z_decimal(self.level)
        return self.ceiling(self.decimal_d() * z * z * e * d / decimal(err * err))

    def window_n(self):
        """The calculator window's N: at 95% the nearest whole number to
        D·1.96²·e·d/err², else the normal planning N."""
        if self.level != 95:
            return self.normal_n()
        x = self.D * Fraction(38416, 10000) * self.events * self.denominator / (self.error * self.error)
        assert abs(x - math.floor(x) - Fraction(1, 2)) > Fraction(1, 10**6), "a half: the window's rounding decides"
        return round(x)

    def score_n(self):
        e, err, d = self.events, Fraction(self.error), self.denominator
        s2 = e * e + err * err
        num, den = math.isqrt(s2.numerator), math.isqrt(s2.denominator)
        if self.level == 95 and Fraction(num, den) ** 2 == s2:
            x = self.D * Fraction(38416, 10000) * d * (e + Fraction(num, den)) / (2 * err * err)
            return math.ceil(x)
        z = z_decimal(self.level)
        return self.ceiling(self.decimal_d() * z * z * d * (e + decimal(s2).sqrt()) / (2 * decimal(err * err)))

    def gap(self, method, T):
        """hw(x) − (error/events)·x at x = λT/D: above 0 short of the
        method's person-time, at most 0 from it on."""
        x = float(self.effective(T))
        hw = float(half_width(method, x, self.level))
        return hw - float(Fraction(self.error) / self.events) * x, hw

    def scan_n(self, method, upto):
        """The smallest whole T <= upto with (U(x) − L(x))·D/T <= 2h at the
        real x = λT/D, by every T from 1 on; None when there is none."""
        D = self.D
        T = np.arange(1, upto + 1)
        # λT/D as one rounding of an exact quotient.
        x = (self.events * D.denominator) * T / float(self.denominator * D.numerator)
        lower, upper = limits(method, x, self.level)
        width, target = (upper - lower) * float(D) / T, 2 * self.h
        within, tied = at_most(width, target)
        found = np.nonzero(within)[0]
        last = found[0] if len(found) else upto - 1
        assert not tied[:last + 1].any(), f"{self}, {method}: T {int(np.argmax(tied)) + 1} ties with the target"
        return int(found[0]) + 1 if len(found) else None

    def decimal_d(self):
        return decimal(self.D)

    @staticmethod
    def ceiling(x):
        c = math.ceil(x)
        assert min(c - x, x - math.floor(x)) > Decimal(10) ** -30, "on a whole number"
        return c


@functools.lru_cache(maxsize=None)
def plan_of(inputs):
    """One oracle per plan, so that its scans serve every test."""
    return Plan(*inputs)


def dump(plan):
    out = subprocess.run([PLAN_DUMP, str(plan.level), str(plan.events), str(plan.error),
                          str(plan.denominator), plan.text],
                         check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        f = line.split()
        assert len(f) == 16, line
        rows[f[5]] = {"n": int(f[6]), "expected": float(f[7]), "effective": float(f[8]), "p_zero": float(f[9]),
                      "coverage": float(f[10]), "assurance": float(f[11]), "lower": float(f[12]),
                      "upper": float(f[13]), "n80": int(f[14]), "n90": int(f[15])}
    return rows


def dump_person_time(level, events, denominator, design_effect, T):
    out = subprocess.run([PLAN_DUMP, "--person-time", str(level), str(events), str(denominator), design_effect,
                          str(T)], check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        f = line.split()
        assert len(f) == 14, line
        rows[f[5]] = {"error": float(f[6]), "relative": float(f[7]), "expected": float(f[8]),
                      "effective": float(f[9]), "p_zero": float(f[10]), "coverage": float(f[11]),
                      "lower": float(f[12]), "upper": float(f[13])}
    return rows


def dump_intervals(level, xs):
    """{(x as given, method): (lower, upper)} from calc::interval."""
    out = subprocess.run([PLAN_DUMP, "--interval", str(level), *xs], check=True, capture_output=True,
                         text=True).stdout.splitlines()
    assert len(out) == len(xs) * len(METHODS), out
    rows = {}
    for i, line in enumerate(out):
        f = line.split()
        assert len(f) == 5 and int(f[0]) == level and float(f[1]) == float(xs[i // len(METHODS)]), line
        rows[xs[i // len(METHODS)], f[2]] = float(f[3]), float(f[4])
    return rows


def run_cli(inputs, analysis=None, options=(), relative=None):
    """The command line's one plan for the inputs, and its methods' figures
    under plan_dump's names. With relative (a percentage's text), the error
    is given as that share of the rate instead of the inputs' one."""
    level, events, error, denominator, text = inputs
    command = [CLI, "--events", str(events), "--denominator", str(denominator),
               *(("--relative-error", relative) if relative else ("--error", str(error))),
               "--design-effect", text, "--level", str(level), "--format", "json", *options]
    if analysis:
        command += ["--analysis", analysis]
    (plan,) = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)["plans"]
    names = {"n": "n", "expected": "expected_events", "effective": "effective_events", "p_zero": "p_zero",
             "coverage": "coverage", "assurance": "assurance", "lower": "expected_lower",
             "upper": "expected_upper", "n80": "n_assurance_80", "n90": "n_assurance_90",
             "coverage_band": "coverage_band", "assurance_band": "width_probability_band"}
    rows = {m["method"]: {key: m[name] for key, name in names.items()} for m in plan["methods"]}
    return plan, rows


# How close a printed figure is to the oracle's beyond the oracle's own
# error: plan_dump prints every digit, the JSON 12 significant ones.
DUMP_DIGITS = 1e-13
JSON_DIGITS = 1e-11


class FigureChecks:
    def check_n(self, plan, core):
        self.assertEqual(list(core), METHODS)
        self.assertEqual(core["normal"]["n"], plan.normal_n(), f"{plan}, normal N")
        self.assertEqual(core["score"]["n"], plan.score_n(), f"{plan}, score N")
        for method in METHODS[2:]:
            n = core[method]["n"]
            gap_n, hw_n = plan.gap(method, n)
            gap_before, hw_before = plan.gap(method, n - 1)
            if min(abs(gap_n) / hw_n, abs(gap_before) / hw_before) > 1e-10:
                self.assertLessEqual(gap_n, 0, f"{plan}: {method} N {n} falls short")
                self.assertGreater(gap_before, 0, f"{plan}: {method} N − 1 = {n - 1} is enough")
            else:
                # One step of T is below what double limits resolve: N must
                # still hold the person-time within their reach.
                t = plan.person_time(method)
                self.assertLess(n - 1, t * (1 + 1e-11), f"{plan}: {method} N {n}, D·t {t!r}")
                self.assertGreaterEqual(n, t * (1 - 1e-11), f"{plan}: {method} N {n}, D·t {t!r}")

    def check_scanned_n(self, plan, core):
        """N as the definition reads, every whole T tried; for the methods
        with no closed form."""
        bound = 4 * plan.score_n() + 300
        for method in METHODS[2:]:
            self.assertEqual(core[method]["n"], plan.scan_n(method, min(core[method]["n"], bound)),
                             f"{plan}, {method} N")

    def check_figures(self, row, want, method, what, digits, keys=("p_zero", "coverage", "assurance")):
        self.assertLess(want["tied"], 1e-12, f"{what}: a count on a boundary")
        for key in ("expected", "effective"):
            self.assertAlmostEqual(row[key], want[key], delta=max(digits, 1e-12) * want[key], msg=f"{what}, {key}")
        for key in keys:
            self.assertAlmostEqual(row[key], want[key], delta=PROBABILITY, msg=f"{what}, {key}")
        if method not in CLOSED:
            # As for the exact error: SciPy's gamma functions to 1e-9 of themselves.
            for key in ("lower", "upper"):
                self.assertAlmostEqual(row[key], want[key], delta=max(digits, 1e-9) * want[key] + 1e-300,
                                       msg=f"{what}, expected {key}")
        else:
            # A lower limit is a difference, good to the upper one's digits.
            for key in ("lower", "upper"):
                self.assertAlmostEqual(row[key], want[key], delta=digits * want["upper"],
                                       msg=f"{what}, expected {key}")

    def check_delivery(self, plan, core, digits=DUMP_DIGITS):
        for method, row in core.items():
            self.check_figures(row, plan.deliver(method, row["n"]), method,
                               f"{plan}, {method} at T {row['n']}", digits)

    def check_assurance_n(self, plan, core):
        for method, row in core.items():
            for q, key in ((0.8, "n80"), (0.9, "n90")):
                self.assertEqual(row[key], plan.assurance_n(method, q), f"{plan}, {method}, {key}")


# level, events, denominator, design effect, person-time: effective counts
# from 2·10^-5 to 10^8.
PERSON_TIMES = [
    (95, 1, 10000, "1.0", 38416), (95, 1, 10000, "1.0", 100000), (90, 1, 10000, "1.0", 1000000),
    (99, 2, 1000, "1.0", 7683), (95, 5, 1000, "2.5", 777), (90, 7, 1, "1.5", 1),
    (99, 1, 100000, "2.0", 3), (95, 12, 100, "9.5", 123457), (90, 1000, 1, "1.0", 100000),
]


class PersonTimeAgainstSciPy(FigureChecks, unittest.TestCase):
    def test_errors_and_coverage(self):
        for level, events, denominator, text, T in PERSON_TIMES:
            core = dump_person_time(level, events, denominator, text, T)
            plan = Plan(level, events, 1, denominator, text)
            what = f"{events} per {denominator}, D {text}, {level}%, T {T}"
            self.assertEqual(list(core), METHODS)
            x = Fraction(events * T) / (denominator * plan.D)
            # e = hw(x)·D·d/T
            scale = plan.D * denominator / T
            for method, row in core.items():
                with self.subTest(plan=what, method=method):
                    if method in CLOSED:
                        lower, upper = closed_limits(method, decimal(x), level)
                        want, tolerance = float((upper - lower) / 2 * decimal(scale)), 1e-15
                    else:
                        want, tolerance = float(half_width(method, float(x), level)) * float(scale), 1e-9
                    self.assertAlmostEqual(row["error"], want, delta=tolerance * want)
                    self.assertAlmostEqual(row["relative"], want / events, delta=tolerance * want / events)
                    self.check_figures(row, plan.deliver(method, T), method, what, DUMP_DIGITS,
                                       keys=("p_zero", "coverage"))


# Counts from none to a million, whole and real: at 0.01 and 0.05 the
# mid-P lower limit is near 1e-131 and 1e-27 at 95%.
COUNTS = ["0", "0.01", "0.05", "0.5", "1", "2.5", "10", "123.4", "10000", "1000000"]


class IntervalsAgainstSciPy(unittest.TestCase):
    def test_limits(self):
        """The closed forms at 60 digits at the count's double; the others
        from SciPy's gamma quantiles, and mid-P by solving its equations."""
        for level in (90, 95, 99):
            core = dump_intervals(level, COUNTS)
            for (text, method), got in core.items():
                x = float(text)
                if method in CLOSED:
                    want = [float(v) for v in closed_limits(method, Decimal(x), level)]
                else:
                    want = [float(v) for v in limits(method, x, level)]
                # A normal or score lower limit is a difference of two
                # terms, good to the upper limit's digits.
                slack = 1e-15 * want[1] if method in ("normal", "score") else 0
                for side, g, w in zip(("lower", "upper"), got, want):
                    with self.subTest(level=level, x=text, method=method, side=side):
                        if w == 0:
                            self.assertEqual(g, 0)
                        else:
                            self.assertAlmostEqual(g, w, delta=1e-12 * abs(w) + slack)

    def test_midp_ends(self):
        """Where mid-P needs no solving: no event's upper limit is −ln α;
        near no event the lower limit solves P(x, μ) = α, as P(x + 1, μ)
        is too small there to move it (P(x, μ) grows as μ^x)."""
        for level in (90, 95, 99):
            alpha = (100 - level) / 100
            core = dump_intervals(level, ["0", "0.01", "0.05"])
            with self.subTest(level=level, x=0):
                self.assertEqual(core["0", "midp"][0], 0)
                self.assertAlmostEqual(core["0", "midp"][1], -math.log(alpha), delta=1e-15 * -math.log(alpha))
            for text in ("0.01", "0.05"):
                x = float(text)
                want = stats.gamma.ppf(alpha, x)
                self.assertLess(special.gammainc(x + 1, want) / (x * alpha), 1e-15)
                with self.subTest(level=level, x=text):
                    self.assertAlmostEqual(core[text, "midp"][0], want, delta=1e-12 * want)


class PlanningAgainstSciPy(FigureChecks, unittest.TestCase):
    def test_small_plans(self):
        for inputs in SMALL:
            plan = plan_of(inputs)
            core = dump(plan)
            with self.subTest(plan=str(plan)):
                self.check_n(plan, core)
                self.check_scanned_n(plan, core)
                self.check_delivery(plan, core)
                self.check_assurance_n(plan, core)

    def test_large_plans(self):
        for inputs in LARGE:
            plan = plan_of(inputs)
            core = dump(plan)
            with self.subTest(plan=str(plan), figures="N"):
                self.check_n(plan, core)
            with self.subTest(plan=str(plan), figures="delivery"):
                self.check_delivery(plan, core)
                for method, row in core.items():
                    self.assertGreaterEqual(row["n80"], 1)
                    self.assertGreaterEqual(row["n90"], row["n80"], f"{plan}, {method}")


# Plans the command line is checked with, and the analysis named on it
# (None: its default, exact).
REVIEW = [
    ((95, 1, 1, 10000, "9.5"), None),
    ((95, 1, 1, 10000, "1.0"), None),
    ((95, 1, 2, 10000, "1.0"), None),
    ((95, 1, 7, 1000, "1.0"), "normal"),
    ((90, 3, 1, 10, "2.5"), "score"),
    ((99, 7, 2, 1, "1.5"), "exact"),
    ((95, 2, 1, 10, "1.0"), "midp"),
    ((99, 1, 3, 10, "1.0"), "jeffreys"),
    ((90, 12, 5, 100, "9.5"), "byar"),
]


# An error relative to the rate, and the same plan in absolute units:
# (level, events, denominator, design effect, percent), (events, error,
# denominator).
RELATIVE = [
    ((95, 5, 1000, "1.0", "20"), (5, 1, 1000)),
    ((95, 4, 1000, "1.0", "12.5"), (8, 1, 2000)),
    ((99, 3, 10, "2.5", "50"), (6, 3, 20)),
    ((90, 12, 100, "9.5", "62.5"), (24, 15, 200)),
]
# Plans and their rate band (None: the default, 0.8 and 1.2). At 1 per
# 10000 ± 2 only the normal interval's [0, 0] at no event is within the
# target, so its chance stays 0 at every factor.
BANDS = [
    ((95, 1, 1, 10000, "1.0"), None),
    ((90, 3, 1, 10, "2.5"), "0.5,2"),
    ((99, 7, 2, 1, "1.5"), "1,10"),
    ((95, 1, 2, 10000, "1.0"), "0.5,2"),
    ((95, 2, 1, 10, "1.0"), "0.1,3.7"),
]
# level, events, denominator, design effect, person-time, band
PERSON_TIME_BANDS = [
    (95, 1, 10000, "1.0", 38416, None),
    (90, 3, 10, "2.5", 7, "0.5,2"),
    (99, 12, 100, "9.5", 12345, "0.25,4"),
]


class CommandLineAgainstSciPy(FigureChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if CLI is None:
            raise unittest.SkipTest("no vornaquist-cli given")

    def test_review_cases(self):
        for inputs, analysis in REVIEW:
            plan = plan_of(inputs)
            json_plan, core = run_cli(inputs, analysis)
            with self.subTest(plan=str(plan), analysis=analysis):
                self.assertEqual(list(core), METHODS)
                self.check_n(plan, core)
                self.check_delivery(plan, core, JSON_DIGITS)
                self.check_assurance_n(plan, core)
                self.assertEqual(json_plan["n"], plan.window_n(), "the window's N")
                self.assertEqual(json_plan["analysis"], analysis or "exact")
                self.check_notes(plan, json_plan, core[analysis or "exact"])

    def check_notes(self, plan, json_plan, row):
        """A note for fewer than 10 effective events by the analysis
        interval at its N, one for its coverage more than a point under
        the level; nothing else."""
        want = plan.deliver(json_plan["analysis"], row["n"])
        floor = plan.level / 100 - 0.01
        self.assertGreater(abs(want["effective"] - 10), 1e-9, "too near the note's bound to tell")
        self.assertGreater(abs(want["coverage"] - floor), 1e-6, "too near the note's bound to tell")
        few, short = bool(want["effective"] < 10), bool(want["coverage"] < floor)
        notes = json_plan["notes"]
        self.assertEqual(len(notes), few + short, notes)
        if few and plan.D != 1:
            self.assertTrue(any("effective events" in note for note in notes), notes)

    def test_design_effect_counts_fewer_events(self):
        """At design effect 9.5 the normal N is 9.5 times that at 1.0, and
        the count it works with the same: what comes of the count too."""
        plan = plan_of((95, 1, 1, 10000, "9.5"))
        json_plan, core = run_cli((95, 1, 1, 10000, "9.5"))
        _, plain = run_cli((95, 1, 1, 10000, "1.0"))
        normal = core["normal"]
        self.assertEqual(normal["n"], 364952)
        self.assertAlmostEqual(normal["expected"], 36.4952, delta=JSON_DIGITS * 36.4952)
        self.assertAlmostEqual(normal["effective"], 3.8416, delta=JSON_DIGITS * 3.8416)
        self.assertEqual(plan.effective(364952), Fraction(38416, 10000))
        alike = [m for m in core if abs(core[m]["effective"] - plain[m]["effective"]) <= 1e-12 * plain[m]["effective"]]
        self.assertIn("normal", alike)
        for method in alike:
            for key in ("p_zero", "coverage", "assurance"):
                self.assertAlmostEqual(core[method][key], plain[method][key], delta=1e-9, msg=f"{method}, {key}")
        self.assertEqual(json_plan["analysis"], "exact")
        self.assertTrue(any("effective events" in note for note in json_plan["notes"]), json_plan["notes"])

    def test_zero_width_never_meets_the_precision(self):
        """Plans whose normal target only the count 0 meets, with its
        interval [0, 0]: no chance at all, less than that of no event."""
        for inputs in ((95, 1, 2, 10000, "1.0"), (95, 1, 7, 1000, "1.0")):
            plan = plan_of(inputs)
            _, core = run_cli(inputs)
            row = core["normal"]
            want = plan.deliver("normal", row["n"])
            with self.subTest(plan=str(plan)):
                self.assertEqual(want["assurance"], 0)
                self.assertAlmostEqual(row["assurance"], want["assurance"], delta=PROBABILITY)
                self.assertAlmostEqual(row["p_zero"], want["p_zero"], delta=PROBABILITY)
                self.assertLess(row["assurance"], row["p_zero"])

    def test_relative_error_is_the_same_plan(self):
        """An error relative to the rate plans as the same error given in
        absolute units: every N the same, every figure too (those per the
        denominator in proportion to it), and all as the oracle has them."""
        for (level, events, denominator, text, percent), (a_events, a_error, a_denominator) in RELATIVE:
            error = Fraction(events) * Fraction(percent) / 100
            plan = plan_of((level, events, error, denominator, text))
            json_rel, rel = run_cli((level, events, None, denominator, text), relative=percent)
            json_abs, ab = run_cli((level, a_events, a_error, a_denominator, text))
            with self.subTest(plan=str(plan)):
                self.assertEqual(json_rel["relative_error_percent"], float(percent))
                self.assertIsNone(json_abs["relative_error_percent"])
                self.assertAlmostEqual(json_rel["error"], float(error), delta=JSON_DIGITS * float(error))
                self.assertEqual(json_abs["error"], a_error)
                self.assertEqual(json_rel["n"], json_abs["n"], "the window's N")
                self.assertEqual(list(rel), METHODS)
                for method in METHODS:
                    for key, value in rel[method].items():
                        other = ab[method][key]
                        if key in ("n", "n80", "n90"):
                            self.assertEqual(value, other, f"{method}, {key}")
                            continue
                        if key in ("lower", "upper"):
                            other *= denominator / a_denominator
                        for v, o in zip(np.atleast_1d(value), np.atleast_1d(other)):
                            self.assertAlmostEqual(v, o, delta=JSON_DIGITS * abs(o), msg=f"{method}, {key}")
                self.check_n(plan, rel)
                self.check_delivery(plan, rel, JSON_DIGITS)
                self.check_assurance_n(plan, rel)

    def test_rate_band(self):
        """Coverage and the chance of meeting the precision at each factor
        of the band: Poisson sums at the mean factor·μ over the same
        intervals and target, an interval of no width never within."""
        for inputs, band in BANDS:
            plan = plan_of(inputs)
            json_plan, core = run_cli(inputs, options=("--rate-band", band) if band else ())
            factors = [Fraction(f) for f in (band or "0.8,1.2").split(",")]
            self.assertEqual(json_plan["rate_band"], [float(f) for f in factors])
            for method, row in core.items():
                for i, factor in enumerate(factors):
                    want = plan.deliver(method, row["n"], factor)
                    with self.subTest(plan=str(plan), method=method, factor=str(factor)):
                        self.assertLess(want["tied"], 1e-12, "a count on a boundary")
                        self.assertAlmostEqual(row["coverage_band"][i], want["coverage"], delta=PROBABILITY)
                        self.assertAlmostEqual(row["assurance_band"][i], want["assurance"], delta=PROBABILITY)

    def test_person_time_rate_band(self):
        """A person-time's coverage at each factor of the band."""
        for level, events, denominator, text, T, band in PERSON_TIME_BANDS:
            plan = Plan(level, events, 1, denominator, text)
            command = [CLI, "--events", str(events), "--denominator", str(denominator), "--person-time", str(T),
                       "--design-effect", text, "--level", str(level), "--format", "json"]
            if band:
                command += ["--rate-band", band]
            (json_plan,) = json.loads(subprocess.run(command, check=True, capture_output=True,
                                                     text=True).stdout)["plans"]
            factors = [Fraction(f) for f in (band or "0.8,1.2").split(",")]
            self.assertEqual([m["method"] for m in json_plan["methods"]], METHODS)
            for row in json_plan["methods"]:
                for i, factor in enumerate(factors):
                    want = plan.deliver(row["method"], T, factor)
                    with self.subTest(T=T, method=row["method"], factor=str(factor)):
                        self.assertLess(want["tied"], 1e-12, "a count on a boundary")
                        self.assertAlmostEqual(row["coverage_band"][i], want["coverage"], delta=PROBABILITY)

    def test_methods_chosen_and_ordered(self):
        """--methods plans those methods alone, in the order given, each as
        in the plan of all six."""
        inputs = (90, 3, 1, 10, "2.5")
        _, every = run_cli(inputs)
        json_plan, some = run_cli(inputs, analysis="jeffreys", options=("--methods", "byar,jeffreys,normal"))
        self.assertEqual(list(some), ["byar", "jeffreys", "normal"])
        self.assertEqual(json_plan["analysis"], "jeffreys")
        for method, row in some.items():
            self.assertEqual(row, every[method], method)

    def test_planning_n_rounds_up(self):
        """1 per 1000 ± 7: the normal T is 78.4; the plan needs 79, the
        window shows 78."""
        plan = plan_of((95, 1, 7, 1000, "1.0"))
        json_plan, core = run_cli((95, 1, 7, 1000, "1.0"))
        self.assertEqual(Fraction(38416, 10000) * 1000 / 49, Fraction(784, 10))
        self.assertEqual(core["normal"]["n"], 79)
        self.assertEqual(plan.normal_n(), 79)
        self.assertEqual(json_plan["n"], 78)
        self.assertEqual(plan.window_n(), 78)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PLAN_DUMP = sys.argv.pop(1)
    if len(sys.argv) > 1 and os.path.isfile(sys.argv[1]):
        CLI = sys.argv.pop(1)
    unittest.main()
