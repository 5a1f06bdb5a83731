#!/usr/bin/env python3
"""Gathers every message and input box the test suite makes the programs show
into tests/layout/messages.jsonl, the texts the message-box test lays out on a
1024 x 768 screen.

  tools/collect-messages.py --build-dir build

Runs the suite (all but the desktop scenarios) with TAWLEX_MESSAGE_LOG set: the
tests' dialog seam writes each box it is asked for there. Boxes that differ only
in the numbers or the isolated names and paths they carry are one kind; the
longest of each kind is kept. Run it again after adding or changing messages.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
CATALOGUE = os.path.join(SOURCE, "tests", "layout", "messages.jsonl")

# The program a test program's boxes belong to, by the test program's name.
PROGRAMS = [("report_designer_", "designer"), ("utilities_labelor", "labelor"),
            ("utilities_purgel", "purgel")]


def program_of(test_program):
    for prefix, program in PROGRAMS:
        if test_program.startswith(prefix):
            return program
    return "tawlex"


# The dialog seam's own tests show made-up boxes.
SKIPPED = {"platform_widgets_test"}


def stable(text):
    """The text with the random part of a test's temporary folder fixed."""
    return re.sub(r"(/tmp/[A-Za-z0-9_]+-)[A-Za-z0-9]{6}", r"\1XXXXXX", text)


def kind_of(entry):
    """What a box says with its numbers and isolated runs left out."""
    text = re.sub(r"\u2068[^\u2069]*\u2069", "\u2068\u2069", entry["text"])
    text = re.sub(r"[0-9\u0660-\u0669]+", "0", text)
    return (entry["program"], entry["kind"], entry["title"], text, entry.get("buttons", ""),
            entry.get("icon", ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--parallel", default="3")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "messages.log")
        env = dict(os.environ, TAWLEX_MESSAGE_LOG=log)
        subprocess.run(["ctest", "--test-dir", args.build_dir, "-LE", "desktop", "--parallel",
                        args.parallel], env=env, check=False)
        entries = []
        with open(log, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    entries.append(json.loads(line))
    longest = {}
    for e in entries:
        test_program = e.pop("program", "")
        if test_program in SKIPPED:
            continue
        e["program"] = program_of(test_program)
        e["text"] = stable(e["text"])
        e["title"] = stable(e["title"])
        e.pop("default", None)
        key = kind_of(e)
        if key not in longest or len(e["text"]) > len(longest[key]["text"]):
            longest[key] = e
    kept = sorted(longest.values(), key=lambda e: (e["program"], e["kind"], e["title"],
                                                   e["text"]))
    with open(CATALOGUE, "w", encoding="utf-8") as f:
        for e in kept:
            f.write(json.dumps(e, ensure_ascii=False, sort_keys=True) + "\n")
    print("%d boxes shown, %d kinds kept in %s" % (len(entries), len(kept), CATALOGUE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
