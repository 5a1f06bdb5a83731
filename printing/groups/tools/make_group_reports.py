#!/usr/bin/env python3
"""Writes the group reports of the data folder's seed (seed/GMA): for each group
kind a list by group and a list by class, and gma.rpt, the cards of one group's
members. They read PRINTREPORT of GMA.mdb (file 0) and the school header of
tevos.mdb (file 1). Run it from anywhere; it writes into seed/GMA of the tree."""

import json
import pathlib
import sys

# The page header every shipped report shares.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
from make_seed_reports import header  # noqa: E402

GMA = pathlib.Path(__file__).resolve().parents[3] / "seed" / "GMA"

DATA = {
    "files": ["GMA.mdb", "tevos.mdb"],
    "table": {"name": "PRINTREPORT", "file": 0},
    "single_row": [{"name": "تنسيق", "file": 1}],
    "order": ["+{PRINTREPORT.student_name}"],
}

# report by group, report by class, what one group of the kind is called
KINDS = [
    ("gma5.rpt", "gma6.rpt", "لجنة الاختبار", "لجان الاختبارات"),
    ("gma3.rpt", "gma4.rpt", "مجموعة الارشاد", "مجموعات الارشاد"),
    ("gma1.rpt", "gma2.rpt", "الجمعية", "الجمعيات"),
]


def page(orientation="portrait"):
    return {"size": "A4", "orientation": orientation,
            "margins": {"top": 12, "bottom": 12, "right": 14, "left": 14}}


FOOTER = [{"text": "صفحة {page_number} من {page_count}", "align": "center", "size": 10}]


def detail(columns):
    return {"font_size": 12, "row_height": 7, "borders": True,
            "heading_style": {"size": 12, "bold": True, "fill": "#d9d9d9"},
            "columns": columns}


def by_group(one, many):
    return {
        "format": "tawlex-report", "version": 1,
        "title": "كشف اسماء طلاب " + many,
        "page": page(), "data": DATA,
        "groups": [{
            "field": "{PRINTREPORT.group_name}", "new_page": True,
            "header": [
                {"text": one + ": {PRINTREPORT.group_name}", "align": "center", "size": 15,
                 "bold": True},
                {"type": "row", "cells": [
                    {"text": "المقر: {PRINTREPORT.group_place}", "bold": True},
                    {"text": "المشرف: {PRINTREPORT.supervisor}", "bold": True},
                ]},
                {"type": "space", "height": 3},
            ],
            "footer": [
                {"type": "space", "height": 2},
                {"text": "عدد الطلاب: {group_count}", "bold": True},
                {"type": "space", "height": 8},
                {"text": "المشرف: {PRINTREPORT.supervisor}          التوقيع: ................",
                 "align": "left"},
            ],
        }],
        "page_header": header("كشف اسماء طلاب " + many),
        "detail": detail([
            {"heading": "م", "value": "{running_number}", "width": 1, "align": "center"},
            {"heading": "اسم الطالب", "value": "{PRINTREPORT.student_name}", "width": 7},
            {"heading": "الصف - الفصل", "value": "{PRINTREPORT.class_text}", "width": 4,
             "align": "center"},
            {"heading": "ملاحظات", "value": "", "width": 3},
        ]),
        "page_footer": FOOTER,
    }


def by_class(one, many):
    return {
        "format": "tawlex-report", "version": 1,
        "title": "كشف طلاب الفصول و" + many,
        "page": page(), "data": DATA,
        "groups": [{
            "field": "{PRINTREPORT.class_text}", "new_page": True,
            "header": [
                {"text": "الصف - الفصل: {PRINTREPORT.class_text}", "align": "center",
                 "size": 15, "bold": True},
                {"type": "space", "height": 3},
            ],
            "footer": [
                {"type": "space", "height": 2},
                {"text": "عدد الطلاب: {group_count}", "bold": True},
            ],
        }],
        "page_header": header("كشف طلاب الفصول و" + many),
        "detail": detail([
            {"heading": "م", "value": "{running_number}", "width": 1, "align": "center"},
            {"heading": "اسم الطالب", "value": "{PRINTREPORT.student_name}", "width": 7},
            {"heading": one, "value": "{PRINTREPORT.group_name}", "width": 5, "align": "center"},
        ]),
        "page_footer": FOOTER,
    }


def cards():
    return {
        "format": "tawlex-report", "version": 1,
        "title": "بطاقات وملصقات الطلاب",
        "page": page(), "data": DATA,
        "page_header": [
            {"text": "{تنسيق.اسم المدرسة}", "align": "center", "size": 13, "bold": True},
            {"type": "space", "height": 3},
        ],
        "detail": {
            "font_size": 14, "row_height": 24, "borders": True,
            "heading_style": {"size": 12, "bold": True, "fill": "#d9d9d9"},
            "columns": [
                {"heading": "اسم الطالب", "value": "{PRINTREPORT.student_name}", "width": 6,
                 "align": "center"},
                {"heading": "الصف - الفصل", "value": "{PRINTREPORT.class_text}", "width": 3,
                 "align": "center"},
                {"heading": "المجموعة", "value": "{PRINTREPORT.group_name}", "width": 3,
                 "align": "center"},
                {"heading": "المقر", "value": "{PRINTREPORT.group_place}", "width": 3,
                 "align": "center"},
                {"heading": "المشرف", "value": "{PRINTREPORT.supervisor}", "width": 3,
                 "align": "center"},
            ],
        },
        "page_footer": FOOTER,
    }


def write(name, report):
    text = json.dumps(report, ensure_ascii=False, indent=2) + "\n"
    (GMA / name).write_text(text, encoding="utf-8")


def main():
    GMA.mkdir(parents=True, exist_ok=True)
    for group_file, class_file, one, many in KINDS:
        write(group_file, by_group(one, many))
        write(class_file, by_class(one, many))
    write("gma.rpt", cards())


if __name__ == "__main__":
    main()
