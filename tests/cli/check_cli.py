#!/usr/bin/env python3
"""The built vornaquist-cli from outside: what scripts read of it (JSON and
CSV, parsed here), the text table, refusals, help, version and the install.

    check_cli.py --program PATH --source ROOT [--emulator WORD]...
                 [--cmake CMAKE --build DIR --scratch DIR] CHECK

CHECK is one of the TestCase classes below.
"""
import argparse
import csv
import gzip
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import unittest

ARGS = None

FIRST = ["--events", "1", "--denominator", "10000", "--error", "1"]
SECOND = ["--events", "5", "--denominator", "1000", "--error", "2", "--design-effect", "2.0"]

# The planning method's worked examples at 95%, as published with it:
# method, N, expected events (2 decimals), coverage (6 decimals),
# P(no event) and its last digit's half, assurance (6 decimals), N for 80%, N for 90%.
# The normal interval's zero width at no event never meets the precision, so
# its assurance is the published one less P(no event): 0.465012 - 0.021459.
WORKED = {
    tuple(FIRST): [
        ("normal", 38416, 3.84, 0.894007, 0.0214592, 5e-8, 0.443552, 51857, 61981),
        ("score", 46373, 4.64, 0.943354, 0.00968381, 5e-9, 0.506257, 58671, 64889),
        ("exact", 50390, 5.04, 0.979103, 0.00648023, 5e-9, 0.609118, 64848, 70955)],
    tuple(SECOND): [
        ("normal", 9604, 48.02, 0.930727, 3.74e-11, 5e-14, 0.553190, 11260, 11923),
        ("score", 9974, 49.87, 0.944237, 1.48e-11, 5e-14, 0.478574, 11423, 12234),
        ("exact", 10697, 53.49, 0.958775, 2.43e-12, 5e-15, 0.494198, 12149, 12947)],
}

PLAN_KEYS = ["events", "denominator", "unit", "error", "relative_error_percent", "design_effect", "level", "analysis",
             "rate_band", "n", "unit_caption", "methods", "notes"]
METHOD_KEYS = ["method", "n", "expected_events", "effective_events", "expected_lower", "expected_upper", "p_zero",
               "coverage", "assurance", "n_assurance_80", "n_assurance_90", "coverage_band", "width_probability_band"]
CSV_HEADER = ["events", "denominator", "unit", "error", "relative_error_percent", "design_effect", "level", "analysis",
              "rate_band_low", "rate_band_high", "method", "n", "unit_caption", "expected_events", "effective_events",
              "expected_lower", "expected_upper", "p_zero", "coverage", "assurance", "n_assurance_80",
              "n_assurance_90", "coverage_band_low", "coverage_band_high", "width_probability_band_low",
              "width_probability_band_high"]
OPTIONS = ["--events", "--denominator", "--unit", "--error", "--relative-error", "--person-time", "--design-effect",
           "--follow-up", "--loss", "--level", "--analysis", "--methods", "--rate-band", "--target", "--format", "--help",
           "--version"]
PERSON_TIME_PLAN_KEYS = ["events", "denominator", "unit", "person_time", "design_effect", "level", "analysis",
                         "rate_band", "unit_caption", "methods", "notes"]
PERSON_TIME_METHOD_KEYS = ["method", "error", "relative_error", "expected_events", "effective_events",
                           "expected_lower", "expected_upper", "p_zero", "coverage", "coverage_band"]
PERSON_TIME_CSV_HEADER = ["events", "denominator", "unit", "person_time", "design_effect", "level", "analysis",
                          "rate_band_low", "rate_band_high", "method", "unit_caption", "error", "relative_error",
                          "expected_events", "effective_events", "expected_lower", "expected_upper", "p_zero",
                          "coverage", "coverage_band_low", "coverage_band_high"]
# Every interval, in the order a plan gives them without --methods.
METHODS = ["normal", "score", "exact", "midp", "jeffreys", "byar"]
# The JSON's pairs, in the CSV as two columns each.
PAIRS = {"rate_band": ("rate_band_low", "rate_band_high"),
         "coverage_band": ("coverage_band_low", "coverage_band_high"),
         "width_probability_band": ("width_probability_band_low", "width_probability_band_high")}

# z at each level: the standard normal's quantiles (to a double), 1.96 as the window has it at 95%;
# the N checked below lie far enough from whole numbers for either neighbouring double.
Z = {90: 1.6448536269514727, 95: 1.96, 99: 2.5758293035489004}


def run(*words):
    done = subprocess.run(ARGS.emulator + [ARGS.program, *words], capture_output=True, timeout=240)
    return done.returncode, done.stdout, done.stderr


def output(test, *words):
    status, out, err = run(*words)
    test.assertEqual(status, 0, err.decode("utf-8", "replace"))
    test.assertEqual(err, b"")
    return out.decode("utf-8")


def csv_field(test, record, key, want):
    """A CSV field equal to the JSON's value: a number read back, a pair as its two columns."""
    if isinstance(want, list):
        test.assertEqual(len(want), 2, key)
        for column, value in zip(PAIRS[key], want):
            csv_field(test, record, column, value)
    elif isinstance(want, float):
        test.assertEqual(float(record[key]), want, key)
    elif want is None:
        test.assertEqual(record[key], "", key)
    else:
        test.assertEqual(record[key], str(want), key)


class Json(unittest.TestCase):
    def test_worked_examples(self):
        for words, methods in WORKED.items():
            with self.subTest(words=" ".join(words)):
                document = json.loads(output(self, *words, "--format", "json"))
                self.assertEqual(list(document), ["plans"])
                self.assertEqual(len(document["plans"]), 1)
                plan = document["plans"][0]
                self.assertEqual(list(plan), PLAN_KEYS)
                self.assertEqual([plan["events"], plan["denominator"], plan["unit"], plan["error"], plan["level"]],
                                 [int(words[1]), int(words[3]), "day", int(words[5]), 95])
                self.assertIsNone(plan["relative_error_percent"])
                self.assertEqual(plan["rate_band"], [0.8, 1.2])
                self.assertEqual(plan["design_effect"], float(words[7]) if len(words) > 6 else 1.0)
                self.assertEqual(plan["unit_caption"], "person-days")
                self.assertEqual(plan["n"], methods[0][1])
                self.assertTrue(all(isinstance(note, str) and note for note in plan["notes"]), plan["notes"])
                self.assertEqual([m["method"] for m in plan["methods"]], METHODS)
                for got in plan["methods"]:
                    self.assertEqual(list(got), METHOD_KEYS)
                    for key in ("coverage_band", "width_probability_band"):
                        self.assertEqual(len(got[key]), 2, key)
                        self.assertTrue(all(0 <= p <= 1 for p in got[key]), got[key])
                for got, (name, n, expected, coverage, p_zero, p_zero_half, assurance, n80, n90) in zip(
                        plan["methods"], methods):
                    for key in ("n", "n_assurance_80", "n_assurance_90"):
                        self.assertIs(type(got[key]), int, key)
                    self.assertEqual([got["method"], got["n"], got["n_assurance_80"], got["n_assurance_90"]],
                                     [name, n, n80, n90])
                    self.assertAlmostEqual(got["expected_events"], expected, delta=0.005 + 1e-9)
                    self.assertAlmostEqual(got["coverage"], coverage, delta=5e-7)
                    self.assertAlmostEqual(got["p_zero"], p_zero, delta=p_zero_half)
                    self.assertAlmostEqual(got["assurance"], assurance, delta=5e-7)

    def test_list_sweep_order_and_inputs_reach_every_plan(self):
        events, denominators, errors, effects = [1, 5], [1000], [2, 3], ["1.5", "02.25"]
        for level, unit in ((90, "week"), (99, "year")):
            text = output(self, "--events", "1,5", "--denominator", "1000", "--error", "2,3",
                          "--design-effect", "1.5,02.25", "--level", str(level), "--unit", unit, "--format", "json")
            # The design effect is echoed as a number, its leading zero gone.
            self.assertIn('"design_effect": 2.25,', text)
            plans = json.loads(text)["plans"]
            order = [(e, d, h, float(x)) for e in events for d in denominators for h in errors for x in effects]
            self.assertEqual([(p["events"], p["denominator"], p["error"], p["design_effect"]) for p in plans], order)
            z = Z[level]
            for plan in plans:
                with self.subTest(level=level, plan=plan["events"], error=plan["error"], D=plan["design_effect"]):
                    self.assertEqual((plan["level"], plan["unit"], plan["unit_caption"]),
                                     (level, unit, "person-%ss" % unit))
                    rate = plan["events"] / plan["denominator"]
                    half = plan["error"] / plan["denominator"]
                    effect = plan["design_effect"]
                    normal = effect * z * z * rate / half ** 2
                    score = effect * z * z * (rate + math.sqrt(rate ** 2 + half ** 2)) / (2 * half ** 2)
                    for t in (normal, score):   # no whole number within rounding of these
                        self.assertGreater(abs(t - round(t)), 1e-6)
                    self.assertEqual([m["method"] for m in plan["methods"]], METHODS)
                    self.assertEqual(plan["analysis"], "exact")
                    self.assertEqual(plan["n"], plan["methods"][0]["n"])
                    self.assertEqual(plan["methods"][0]["n"], math.ceil(normal))
                    self.assertEqual(plan["methods"][1]["n"], math.ceil(score))
                    for m in plan["methods"]:
                        self.assertAlmostEqual(m["expected_events"], rate * m["n"], delta=1e-9 * rate * m["n"])
                        self.assertAlmostEqual(m["p_zero"], math.exp(-rate * m["n"] / effect),
                                               delta=1e-10 * math.exp(-rate * m["n"] / effect))
                        x = rate * m["n"] / effect
                        self.assertAlmostEqual(m["effective_events"], x, delta=1e-11 * x)


    def test_person_time_errors_follow_their_formulas(self):
        # e = hw(x)·D·d/T with x = events·T/(d·D): normal hw = z√x, score z√(x + z²/4).
        for level in (90, 95, 99):
            text = output(self, "--events", "1,7", "--denominator", "10000", "--person-time", "38416,1000000",
                          "--design-effect", "1.0,2.5", "--level", str(level), "--unit", "month",
                          "--format", "json")
            plans = json.loads(text)["plans"]
            self.assertEqual([(p["events"], p["person_time"], p["design_effect"]) for p in plans],
                             [(e, t, d) for e in (1, 7) for t in (38416, 1000000) for d in (1.0, 2.5)])
            z = Z[level]
            for plan in plans:
                with self.subTest(level=level, events=plan["events"], T=plan["person_time"]):
                    self.assertEqual(list(plan), PERSON_TIME_PLAN_KEYS)
                    self.assertEqual((plan["level"], plan["unit"], plan["unit_caption"]),
                                     (level, "month", "person-months"))
                    events, d, D, T = plan["events"], plan["denominator"], plan["design_effect"], plan["person_time"]
                    x = events * T / (d * D)
                    scale = D * d / T
                    want = {"normal": z * math.sqrt(x) * scale, "score": z * math.sqrt(x + z * z / 4) * scale}
                    self.assertEqual([m["method"] for m in plan["methods"]], METHODS)
                    for m in plan["methods"]:
                        self.assertEqual(list(m), PERSON_TIME_METHOD_KEYS)
                        if m["method"] in want:
                            self.assertAlmostEqual(m["error"], want[m["method"]], delta=1e-11 * want[m["method"]])
                        self.assertAlmostEqual(m["relative_error"], m["error"] / events,
                                               delta=1e-11 * m["error"] / events)
                        self.assertAlmostEqual(m["expected_events"], events * T / d, delta=1e-11 * events * T / d)
                        self.assertAlmostEqual(m["p_zero"], math.exp(-x), delta=1e-11 * math.exp(-x))
                        self.assertAlmostEqual(m["effective_events"], x, delta=1e-11 * x)
                        self.assertTrue(0 <= m["coverage"] <= 1)
                        if m["method"] in want:
                            # The interval at x, in the rate's units: its half-width is the error.
                            centre = x * scale if m["method"] == "normal" else (x + z * z / 2) * scale
                            self.assertAlmostEqual(m["expected_upper"], centre + want[m["method"]],
                                                   delta=1e-11 * centre)
                            self.assertAlmostEqual(m["expected_lower"], max(0.0, centre - want[m["method"]]),
                                                   delta=1e-11 * centre)
                    errors = [m["error"] for m in plan["methods"]]
                    self.assertLess(errors[0], errors[1])
        # The window's starting values at its N: ± 1 exactly, to the digit.
        text = output(self, "--events", "1", "--denominator", "10000", "--person-time", "38416", "--format", "json")
        self.assertIn('{"method": "normal", "error": 1, "relative_error": 1,', text)

    def test_persons_join_each_method_with_a_follow_up(self):
        plain = json.loads(output(self, "--events", "2", "--denominator", "1000", "--unit", "year", "--error", "1",
                                  "--format", "json"))
        plans = json.loads(output(self, "--events", "2", "--denominator", "1000", "--unit", "year", "--error", "1",
                                  "--follow-up", "5", "--loss", "0.1", "--format", "json"))
        # Nothing else changes: the same plan with three more keys to each method.
        self.assertEqual(list(plans["plans"][0]), PLAN_KEYS)
        for got, before in zip(plans["plans"][0]["methods"], plain["plans"][0]["methods"]):
            self.assertEqual(list(got), METHOD_KEYS + ["persons", "persons_assurance_80", "persons_assurance_90"])
            self.assertEqual({k: got[k] for k in METHOD_KEYS}, before)
            for n, persons in (("n", "persons"), ("n_assurance_80", "persons_assurance_80"),
                               ("n_assurance_90", "persons_assurance_90")):
                # The fewest persons whose 4.5 years each reach N.
                self.assertEqual(got[persons], -(-2 * got[n] // 9), persons)
        # The window's N rounds 7683.2 to nearest, the plan up: 7684 / 4.5 = 1707.6.
        self.assertEqual((plans["plans"][0]["n"], plans["plans"][0]["methods"][0]["n"],
                          plans["plans"][0]["methods"][0]["persons"]), (7683, 7684, 1708))
        by_time = json.loads(output(self, "--events", "2", "--denominator", "1000", "--unit", "year",
                                    "--person-time", "7683", "--follow-up", "5", "--loss", "0.1", "--format", "json"))
        for m in by_time["plans"][0]["methods"]:
            self.assertEqual(list(m), PERSON_TIME_METHOD_KEYS + ["persons"])
            self.assertEqual(m["persons"], 1708)

    def test_relative_error_plans_as_its_absolute_twin(self):
        # 20% of 5 per 1000 is 1 per 1000; 12.5% of 4 per 1000 is 0.5 per 1000, the rate and
        # half-width of 8 per 2000 ± 1, whose limits are in units twice as small.
        for relative, absolute, error, percent, scale in (
                (["--events", "5", "--denominator", "1000", "--relative-error", "20"],
                 ["--events", "5", "--denominator", "1000", "--error", "1"], 1, 20, 1),
                (["--events", "4", "--denominator", "1000", "--relative-error", "12.5"],
                 ["--events", "8", "--denominator", "2000", "--error", "1"], 0.5, 12.5, 2)):
            with self.subTest(words=" ".join(relative)):
                got = json.loads(output(self, *relative, "--format", "json"))["plans"][0]
                twin = json.loads(output(self, *absolute, "--format", "json"))["plans"][0]
                self.assertEqual(list(got), PLAN_KEYS)
                self.assertEqual((got["error"], got["relative_error_percent"]), (error, percent))
                self.assertIsNone(twin["relative_error_percent"])
                self.assertEqual((got["n"], got["notes"]), (twin["n"], twin["notes"]))
                self.assertEqual(len(got["methods"]), len(twin["methods"]))
                for mine, theirs in zip(got["methods"], twin["methods"]):
                    for key in ("expected_lower", "expected_upper"):
                        self.assertAlmostEqual(theirs[key], scale * mine[key], delta=1e-11 * theirs[key])
                        del mine[key], theirs[key]
                    self.assertEqual(mine, theirs)

    def test_methods_and_rate_band(self):
        base = ["--events", "1", "--denominator", "10000", "--error", "1", "--format", "json"]
        every = {m["method"]: m for m in json.loads(output(self, *base))["plans"][0]["methods"]}
        plan = json.loads(output(self, *base, "--methods", "jeffreys,normal", "--rate-band", "1,1.5"))["plans"][0]
        self.assertEqual(list(plan), PLAN_KEYS)
        # Without --analysis and without exact among them, the first listed.
        self.assertEqual((plan["analysis"], plan["rate_band"]), ("jeffreys", [1, 1.5]))
        self.assertEqual([m["method"] for m in plan["methods"]], ["jeffreys", "normal"])
        for m in plan["methods"]:
            # At a factor of 1 the band's figures are the plan's own; the rest is as with every method.
            self.assertEqual((m["coverage_band"][0], m["width_probability_band"][0]), (m["coverage"], m["assurance"]))
            self.assertEqual({k: v for k, v in m.items() if k not in ("coverage_band", "width_probability_band")},
                             {k: v for k, v in every[m["method"]].items()
                              if k not in ("coverage_band", "width_probability_band")})
        by_time = json.loads(output(self, "--events", "1", "--denominator", "10000", "--person-time", "38416",
                                    "--methods", "byar,exact", "--rate-band", "0.5,1", "--format", "json"))
        plan = by_time["plans"][0]
        self.assertEqual(list(plan), PERSON_TIME_PLAN_KEYS)
        self.assertEqual((plan["analysis"], plan["rate_band"]), ("exact", [0.5, 1]))
        self.assertEqual([m["method"] for m in plan["methods"]], ["byar", "exact"])
        for m in plan["methods"]:
            self.assertEqual(m["coverage_band"][1], m["coverage"])


class Csv(unittest.TestCase):
    def test_header_then_one_row_per_plan_and_method_equal_to_the_json(self):
        for words, methods in (
                (["--events", "1,5", "--denominator", "10000,1000", "--error", "1,2", "--design-effect", "2.0,1.0"],
                 METHODS),
                # Relative errors, two methods in an order of their own, another band.
                (["--events", "4,5", "--denominator", "1000", "--relative-error", "12.5,20", "--methods", "byar,score",
                  "--rate-band", "0.5,2", "--level", "99"], ["byar", "score"])):
            with self.subTest(words=" ".join(words)):
                status, raw, err = run(*words, "--format", "csv")
                self.assertEqual((status, err), (0, b""))
                self.assertNotIn(b"\r", raw)
                rows = list(csv.reader(io.StringIO(raw.decode("utf-8"))))
                self.assertEqual(rows[0], CSV_HEADER)
                plans = json.loads(output(self, *words, "--format", "json"))["plans"]
                self.assertEqual(len(rows) - 1, len(methods) * len(plans))
                for i, row in enumerate(rows[1:]):
                    plan, method = plans[i // len(methods)], plans[i // len(methods)]["methods"][i % len(methods)]
                    record = dict(zip(CSV_HEADER, row))
                    self.assertEqual(len(row), len(CSV_HEADER))
                    self.assertEqual(record["method"], methods[i % len(methods)])
                    for key in ("events", "denominator", "unit", "error", "relative_error_percent", "level",
                                "analysis", "rate_band", "unit_caption"):
                        csv_field(self, record, key, plan[key])
                    self.assertEqual(float(record["design_effect"]), plan["design_effect"])
                    for key in METHOD_KEYS:
                        csv_field(self, record, key, method[key])

    def test_person_time_rows_equal_the_json(self):
        words = ["--events", "1,5", "--denominator", "10000", "--person-time", "38416,7", "--follow-up", "2.5",
                 "--loss", "0.2"]
        rows = list(csv.reader(io.StringIO(output(self, *words, "--format", "csv"))))
        self.assertEqual(rows[0], PERSON_TIME_CSV_HEADER + ["persons"])
        plans = json.loads(output(self, *words, "--format", "json"))["plans"]
        self.assertEqual(len(rows) - 1, len(METHODS) * len(plans))
        for i, row in enumerate(rows[1:]):
            plan, method = plans[i // len(METHODS)], plans[i // len(METHODS)]["methods"][i % len(METHODS)]
            record = dict(zip(rows[0], row))
            self.assertEqual(len(row), len(rows[0]))
            for key in ("events", "denominator", "unit", "person_time", "level", "analysis", "rate_band",
                        "unit_caption"):
                csv_field(self, record, key, plan[key])
            for key in PERSON_TIME_METHOD_KEYS + ["persons"]:
                csv_field(self, record, key, method[key])
            # T / (2.5 · 0.8) = T / 2, rounded up.
            self.assertEqual(int(record["persons"]), -(-plan["person_time"] // 2))

    def test_worked_examples(self):
        for words, methods in WORKED.items():
            rows = list(csv.DictReader(io.StringIO(output(self, *words, "--format", "csv"))))
            self.assertEqual([r["method"] for r in rows], METHODS)
            self.assertEqual([(r["method"], int(r["n"]), int(r["n_assurance_80"]), int(r["n_assurance_90"]))
                              for r in rows[:3]], [(m[0], m[1], m[7], m[8]) for m in methods])


def ends(line):
    """Where each cell but the first ends: the headings' words join on single blanks."""
    return [m.end() for m in re.finditer(r"\S+(?: \S+)*", line)][1:]


def cell_ends(row):
    return [m.end() for m in re.finditer(r"\S+", row)][1:]


class Text(unittest.TestCase):
    def test_heading_table_band_and_notes(self):
        for words, methods in WORKED.items():
            text = output(self, *words)
            lines = text.split("\n")
            effect = words[7] if len(words) > 6 else "1.0"
            self.assertEqual(lines[0], "%s per %s per day \u00b1 %s, design effect %s, 95%% interval, exact analysis"
                             % (words[1], words[3], words[5], effect))
            self.assertEqual(lines[1], "")
            self.assertEqual(re.split("  +", lines[2])[:3], ["method", "N (person-days)", "expected events"])
            # Every number ends under the end of its column's heading; names start the line.
            rows = lines[3:3 + len(METHODS)]
            self.assertEqual([row.split()[0] for row in rows], METHODS)
            for row in rows:
                self.assertEqual(cell_ends(row), ends(lines[2]), row)
            for row, method in zip(rows, methods):
                self.assertEqual(row.split()[0:2], [method[0], str(method[1])])
                self.assertEqual(row.split()[-2:], [str(method[7]), str(method[8])])
            # Then the band's table, its figures the JSON's to six decimals.
            at = 3 + len(METHODS)
            self.assertEqual(lines[at:at + 3], ["", "If the true rate is 0.8 or 1.2 times the one assumed:", ""])
            heading = lines[at + 3]
            self.assertEqual(re.split("  +", heading),
                             ["method", "coverage at 0.8\u00d7", "coverage at 1.2\u00d7",
                              "P(precision met) at 0.8\u00d7", "P(precision met) at 1.2\u00d7"])
            plan = json.loads(output(self, *words, "--format", "json"))["plans"][0]
            for row, method in zip(lines[at + 4:at + 4 + len(METHODS)], plan["methods"]):
                self.assertEqual(cell_ends(row), ends(heading), row)
                cells = row.split()
                self.assertEqual(cells[0], method["method"])
                for cell, value in zip(cells[1:], method["coverage_band"] + method["width_probability_band"]):
                    self.assertRegex(cell, r"^[01]\.\d{6}$")
                    self.assertAlmostEqual(float(cell), value, delta=5e-7 + 1e-12)
            self.assertEqual(lines[at + 4 + len(METHODS)], "")
            for note in plan["notes"]:
                self.assertIn("\n" + note + "\n", text)
            self.assertTrue(text.endswith("\n") and not text.endswith("\n\n"))

    def test_relative_error_methods_and_band_in_the_headings(self):
        text = output(self, "--events", "4", "--denominator", "1000", "--relative-error", "12.5", "--methods",
                      "jeffreys,midp", "--rate-band", "00.5,2.0")
        lines = text.split("\n")
        # 12.5% of 4 per 1000 is 0.5 per 1000; the factors as given less leading zeros.
        self.assertEqual(lines[0], "4 per 1000 per day \u00b1 12.5% of the rate (\u00b1 0.5 per 1000 per day), "
                                   "design effect 1.0, 95% interval, jeffreys analysis")
        self.assertEqual([row.split()[0] for row in lines[3:5]], ["jeffreys", "midp"])
        self.assertEqual(lines[5:8], ["", "If the true rate is 0.5 or 2.0 times the one assumed:", ""])
        self.assertEqual(lines[8], "method    coverage at 0.5\u00d7  coverage at 2.0\u00d7  "
                                   "P(precision met) at 0.5\u00d7  P(precision met) at 2.0\u00d7")
        for row, name in zip(lines[9:11], ["jeffreys", "midp"]):
            self.assertEqual(row.split()[0], name)
            self.assertEqual(cell_ends(row), ends(lines[8]), row)
        self.assertEqual(lines[11], "")

    def test_person_time_heading_and_columns(self):
        text = output(self, "--events", "1", "--denominator", "10000", "--person-time", "38416,1000000",
                      "--follow-up", "3", "--loss", "0.04")
        blocks = text.split("\n\n1 per")
        self.assertEqual(len(blocks), 2, text)
        lines = text.split("\n")
        self.assertEqual(lines[0],
                         "1 per 10000 per day, 38416 person-days, design effect 1.0, 95% interval, exact analysis")
        heading = re.split("  +", lines[2])
        self.assertEqual(heading[:3], ["method", "\u00b1 error per 10000 per day", "relative error"])
        self.assertEqual(heading[-2:], ["coverage at 0.8\u00d7", "coverage at 1.2\u00d7"])
        for row, name in zip(lines[3:3 + len(METHODS)], METHODS):
            self.assertEqual(row.split()[0], name)
            self.assertEqual(cell_ends(row), ends(lines[2]), row)
        self.assertEqual(lines[3].split()[1:3], ["1", "100%"])
        self.assertNotIn("If the true rate", text)
        # 38416 / (3 · 0.96) = 13338.9; 1000000 / 2.88 = 347222.2.
        self.assertIn("\nPersons to enrol for a mean follow-up of 3 days per person, 4% of it lost: 13339\n", text)
        self.assertIn("\nPersons to enrol for a mean follow-up of 3 days per person, 4% of it lost: 347223\n", text)


class Refusals(unittest.TestCase):
    CASES = [
        (FIRST + ["--level", "97"], "--level: 97 is not a level; give 90, 95 or 99"),
        (["--events", "1", "--denominator", "10,000", "--error", "1"], "--denominator: 10,000: write the denominator as digits only, e.g. 10000"),
        (["--events", "0", "--denominator", "10000", "--error", "1"], "--events: 0 is out of range"),
        (["--events", "1", "--denominator", "10000"], "--error, --relative-error or --person-time is required"),
        (FIRST + ["--person-time", "38416"], "--error, --relative-error, --person-time: give one of them, not more"),
        (FIRST + ["--relative-error", "20"], "--error, --relative-error, --person-time: give one of them, not more"),
        (["--events", "1", "--denominator", "10000", "--relative-error", "0.05"],
         "--relative-error: 0.05 is out of range"),
        (["--events", "1", "--denominator", "10000", "--relative-error", "20%"],
         "--relative-error: 20% is not a plain decimal"),
        (FIRST + ["--methods", "exact,wald"], "--methods: wald is not an interval"),
        (FIRST + ["--methods", "midp,byar,midp"], "--methods: midp is given twice"),
        (FIRST + ["--methods", "midp,byar", "--analysis", "exact"], "--analysis: exact is not among --methods"),
        (FIRST + ["--rate-band", "2,0.5"], "--rate-band: 2,0.5 is not a lower factor than a higher one"),
        (FIRST + ["--rate-band", "0.5,20"], "--rate-band: 20 is out of range"),
        (FIRST + ["--rate-band", "1.5"], "--rate-band: 1.5 is not two factors"),
        (["--events", "1", "--denominator", "10000", "--person-time", "0"], "--person-time: 0 is out of range"),
        (["--events", "1", "--denominator", "10000", "--person-time", "3.5"],
         "--person-time: 3.5 is not a whole number"),
        (["--events", "1", "--denominator", "10000", "--person-time", "100,000"],
         "--person-time: 100,000: write the person-time as digits only, e.g. 100000"),
        (["--events", "1000", "--denominator", "1", "--person-time", "99999999"], "--person-time: 99999999 at 1000"),
        (FIRST + ["--follow-up", "0"], "--follow-up: 0 is out of range"),
        (FIRST + ["--follow-up", "-2"], "--follow-up: -2 is not a plain decimal"),
        (FIRST + ["--follow-up", "five"], "--follow-up: five is not a plain decimal"),
        (FIRST + ["--follow-up", "5", "--loss", "1"], "--loss: 1 is out of range"),
        (FIRST + ["--follow-up", "5", "--loss", "-0.1"], "--loss: -0.1 is not a plain decimal"),
        (FIRST + ["--follow-up", "5", "--loss", "10%"], "--loss: 10% is not a plain decimal"),
        (FIRST + ["--loss", "0.1"], "--loss needs --follow-up"),
        (FIRST + ["--unit", "fortnight"], "--unit: fortnight is not a unit"),
        (FIRST + ["--design-effect", "9.6"], "--design-effect: 9.6 is out of range"),
        (FIRST + ["--format"], "--format: needs a value"),
        (FIRST + ["--error", "2"], "--error: given twice"),
        (FIRST + ["--colour"], "--colour: no such option"),
        (FIRST + ["x\ny"], "x\\x0Ay: unexpected argument"),
    ]

    def test_one_line_on_stderr_nothing_on_stdout_status_2(self):
        for words, start in self.CASES:
            with self.subTest(words=" ".join(words)):
                status, out, err = run(*words)
                self.assertEqual(status, 2)
                self.assertEqual(out, b"")
                text = err.decode("utf-8")
                self.assertEqual(text.count("\n"), 1, text)
                self.assertTrue(text.endswith("\n"), text)
                self.assertTrue(text.startswith("vornaquist-cli: " + start), text)


class HelpAndVersion(unittest.TestCase):
    def test_help_names_every_option_and_the_manual_page_too(self):
        text = output(self, "--help")
        self.assertTrue(text.startswith("Usage: vornaquist-cli "))
        named = sorted(set(re.findall(r"^ +(--[a-z-]+)", text, re.M)))
        self.assertEqual(named, sorted(OPTIONS))
        with open(os.path.join(ARGS.source, "cli", "vornaquist-cli.1"), encoding="utf-8") as page:
            manual = page.read().replace("\\-", "-")
        for option in OPTIONS:
            self.assertIn(option, manual)
        # Both say in which order lists combine.
        self.assertIn("design effect\nfastest", text)
        self.assertIn("then design effect\nfastest", manual)

    def test_version_is_the_projects(self):
        with open(os.path.join(ARGS.source, "CMakeLists.txt"), encoding="utf-8") as top:
            version = re.search(r"project\(VornaQuist VERSION ([0-9.]+)", top.read()).group(1)
        self.assertEqual(output(self, "--version"), "vornaquist-cli %s\n" % version)


class Install(unittest.TestCase):
    def test_program_and_manual_page(self):
        shutil.rmtree(ARGS.scratch, ignore_errors=True)
        prefix = os.path.join(ARGS.scratch, "prefix")
        subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        program = os.path.join(prefix, "bin", "vornaquist-cli")
        self.assertTrue(os.access(program, os.X_OK), program)
        done = subprocess.run([program, "--version"], capture_output=True, check=True)
        self.assertTrue(done.stdout.startswith(b"vornaquist-cli "))
        with gzip.open(os.path.join(prefix, "share", "man", "man1", "vornaquist-cli.1.gz")) as installed, \
                open(os.path.join(ARGS.source, "cli", "vornaquist-cli.1"), "rb") as source:
            self.assertEqual(installed.read(), source.read())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--emulator", action="append", default=[], help="a word of the command that runs it")
    parser.add_argument("--cmake")
    parser.add_argument("--build")
    parser.add_argument("--scratch")
    parser.add_argument("check")
    ARGS = parser.parse_args()
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(globals()[ARGS.check])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
