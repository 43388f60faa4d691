"""The report as one HTML document, from the built command line: every
section present, the methods table's figures those of the planner's own JSON
(written here with Python's rounding), the plot a well-formed SVG, the
references those the paragraph cites, and nothing fetched from outside."""
import json
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

PROGRAM = sys.argv.pop(1)

WORKED = ["--events", "5", "--denominator", "1000", "--error", "2", "--design-effect", "2.0", "--unit", "year",
          "--follow-up", "1", "--loss", "0.1"]
SECTIONS = ["inputs", "methods", "notes", "scenarios", "plot", "paragraph", "definitions", "references"]
LABELS = {"normal": "normal", "score": "score", "exact": "exact", "midp": "mid-P exact", "jeffreys": "Jeffreys",
          "byar": "Byar"}


def run(*words):
    done = subprocess.run([PROGRAM, *words], capture_output=True, text=True, check=True)
    return done.stdout


class Parsed(HTMLParser):
    """Sections by id, tables as rows of cell texts, outside references."""

    def __init__(self):
        super().__init__()
        self.sections, self.tables, self.outside, self.text = {}, [], [], []
        self._section, self._cell, self._row = None, None, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for name in ("src", "href"):
            if name in a and not a[name].startswith("#"):
                self.outside.append(a[name])
        if tag == "link" or tag == "script":
            self.outside.append(tag)
        if tag == "section":
            self._section = a.get("id")
            self.sections[self._section] = ""
        elif tag == "table":
            self.tables.append((self._section, []))
        elif tag == "tr":
            self._row = []
            self.tables[-1][1].append(self._row)
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(self._cell.strip())
            self._cell = None

    def feed(self, data):
        super().feed(data)
        self.svg = re.search(r"<svg.*?</svg>", data, re.S).group(0)

    def handle_data(self, data):
        if self._section:
            self.sections[self._section] += data
        if self._cell is not None:
            self._cell += data


def percent(p):
    shown = "%.1f" % (p * 100)
    if p > 0 and shown == "0.0":
        return "< 0.1%"
    if p < 1 and shown == "100.0":
        return "> 99.9%"
    return shown + "%"


class Document(unittest.TestCase):
    def test_worked_example_holds_every_section_with_the_planners_figures(self):
        page = run(*WORKED, "--format", "html")
        plan = json.loads(run(*WORKED, "--format", "json"))["plans"][0]
        doc = Parsed()
        doc.feed(page)
        self.assertTrue(page.startswith("<!DOCTYPE html>"))
        self.assertEqual([s for s in SECTIONS if s not in doc.sections], [])
        self.assertEqual(doc.outside, [], "the document fetches nothing")

        methods = [rows for section, rows in doc.tables if section == "methods"][0]
        header, rows = methods[0], {row[0]: row[1:] for row in methods[1:]}
        self.assertEqual(header[1:], [LABELS[m["method"]] + (" (analysis)" if m["method"] == "exact" else "")
                                      for m in plan["methods"]])
        self.assertEqual(rows["N (person-years)"], [str(m["n"]) for m in plan["methods"]])
        self.assertEqual(rows["N for 80% chance"], [str(m["n_assurance_80"]) for m in plan["methods"]])
        self.assertEqual(rows["persons for N"], [str(m["persons"]) for m in plan["methods"]])
        self.assertEqual(rows["coverage"], [percent(m["coverage"]) for m in plan["methods"]])
        self.assertEqual(rows["chance of meeting the precision"], [percent(m["assurance"]) for m in plan["methods"]])
        self.assertEqual(rows["chance at 1.2×"], [percent(m["width_probability_band"][1]) for m in plan["methods"]])

        exact = next(m for m in plan["methods"] if m["method"] == "exact")
        self.assertIn("Plan for %d person-years (%d persons)" % (exact["n_assurance_80"], exact["persons_assurance_80"]),
                      doc.sections["inputs"])
        self.assertIn("The study is to observe %d person-years" % exact["n_assurance_80"], doc.sections["paragraph"])

        # Scenario rows: every listed error with every design effect.
        scenario = [rows for section, rows in doc.tables if section == "scenarios"][0]
        pairs = {(row[0], row[1]) for row in scenario[1:]}
        self.assertEqual(pairs, {(e, d) for e in ["1", "2", "3", "4", "5"] for d in ["2.0", "2.5", "3.0"]})
        here = next(row for row in scenario[1:] if row[:2] == ["2", "2.0"])
        self.assertEqual(here[2:8], [str(m["n"]) for m in plan["methods"]])

        # The plot is SVG a browser can parse, titled for a reader.
        svg = ET.fromstring(doc.svg)
        ns = "{http://www.w3.org/2000/svg}"
        self.assertEqual(svg.tag, ns + "svg")
        self.assertIsNotNone(svg.find(ns + "title"))
        self.assertGreaterEqual(len(svg.findall(ns + "path")), 7)

        cited = {int(n) for n in re.findall(r"\[(\d+)\]", doc.sections["paragraph"])}
        listed = re.findall(r"^(?:\s*)(\S.*\.)\s*$", doc.sections["references"].split("References", 1)[1], re.M)
        self.assertEqual(cited, set(range(1, len(listed) + 1)))
        self.assertIn("Kish L", doc.sections["references"])
        self.assertNotIn("Barker", page)

    def test_person_time_document_and_special_characters(self):
        page = run("--events", "1", "--denominator", "10000", "--person-time", "100000", "--format", "html")
        doc = Parsed()
        doc.feed(page)
        self.assertEqual([s for s in SECTIONS if s not in doc.sections], [])
        ET.fromstring(doc.svg)
        methods = [rows for section, rows in doc.tables if section == "methods"][0]
        self.assertIn("± error (per 10000 per day)", [row[0] for row in methods])
        self.assertIn("&lt; 0.1%", run("--events", "5", "--denominator", "1000", "--error", "2", "--format", "html"))

    def test_paragraph_commits_to_the_target_the_json_gives(self):
        plan = json.loads(run("--events", "1", "--denominator", "10000", "--error", "1", "--format", "json"))
        exact = next(m for m in plan["plans"][0]["methods"] if m["method"] == "exact")
        for target, key in (("80", "n_assurance_80"), ("90", "n_assurance_90"), ("n", "n")):
            with self.subTest(target=target):
                text = run("--events", "1", "--denominator", "10000", "--error", "1", "--target", target,
                           "--format", "paragraph")
                self.assertIn("The study is to observe %d person-days" % exact[key], text)
                self.assertTrue(text.endswith("\n\nReferences\n1. Garwood F. Fiducial limits for the Poisson "
                                              "distribution. Biometrika 1936;28:437\u2013442.\n"), text[-200:])
        two = run("--events", "1,2", "--denominator", "10000", "--error", "1", "--format", "paragraph")
        self.assertEqual(two.count("References\n"), 2)
        self.assertIn(".\n\nThe study is to estimate an event rate assumed to be 2 per 10000", two)

    def test_one_plan_per_document(self):
        done = subprocess.run([PROGRAM, "--events", "1,2", "--denominator", "1000", "--error", "1", "--format",
                               "html"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, "")
        self.assertIn("--format html", done.stderr)


if __name__ == "__main__":
    unittest.main()
