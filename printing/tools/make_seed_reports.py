#!/usr/bin/env python3
"""Writes the shipped reports of the data folder's seed: the class list and the
continuous-evaluation sheets of every grade folder, the group forms beside the
REPORT template, the student and teacher forms, and each folder's report.ini
(Windows-1256, CR LF). Run it from anywhere; it writes into seed/ of the tree.
The REPORT template (the documented example of the format) is written by hand
and kept as it is; its groups follow class_groups()."""

import json
import pathlib

SEED = pathlib.Path(__file__).resolve().parents[2] / "seed"

GRADE_FOLDERS = ["one", "tow", "three", "for", "fif", "six",
                 "onem", "towm", "threem",
                 "oneL", "towL", "threeL", "forL"]

# Period suffix -> (title, the columns of marks the sheet asks for).
PERIODS = {
    "f1": ("الفترة الأولى", None),
    "f2": ("الفترة الثانية", None),
    "f3": ("الفترة الثالثة", None),
    "f4": ("الفترة الرابعة", None),
    "f5": ("الفصل الدراسي الأول", ["الفترة الأولى", "الفترة الثانية", "نتيجة الفصل"]),
    "f6": ("الفصل الدراسي الثاني", ["الفترة الثالثة", "الفترة الرابعة", "نتيجة الفصل"]),
    "f7": ("العام الدراسي كاملا", ["الفصل الأول", "الفصل الثاني", "النتيجة النهائية"]),
}

STUDENT_DATA = {
    "files": ["tevos.mdb", "tevos2.mdb"],
    "table": {"name": "student", "file": 0},
    "single_row": [{"name": "تنسيق", "file": 0}],
    "order": ["+{student.nm}"],
}


def header(title):
    return [
        {"type": "row", "cells": [
            {"type": "ministry_header", "size": 12, "width": 2},
            {"text": title, "align": "center", "size": 17, "bold": True, "width": 3},
            {"text": "التاريخ: {today}", "align": "left", "size": 11, "width": 2},
        ]},
        {"type": "space", "height": 4},
    ]


def class_groups(footer=True):
    # A run of several classes (the whole grade or school "on one sheet") prints
    # them one after another on shared pages, grades in the stage's order and
    # classes by number, each under its own heading.
    groups = [
        {"field": "{student.safe}", "new_page": False, "order": "grades"},
        {"field": "{student.fasel}", "new_page": False,
         "header": [
             {"text": "الصف: {student.safe}     الفصل: {student.fasel}", "align": "center",
              "size": 14, "bold": True},
             {"type": "space", "height": 3},
         ]},
    ]
    if footer:
        groups[1]["footer"] = [
            {"type": "space", "height": 2},
            {"text": "عدد طلاب الفصل: {group_count}", "bold": True},
        ]
    return groups


def page_footer(signatures):
    band = []
    if signatures:
        band.append({"type": "row", "cells": [
            {"text": text, "align": "center", "size": 11} for text in signatures]})
    band.append({"text": "صفحة {page_number} من {page_count}", "align": "center", "size": 10})
    return band


def report(title, data, detail, groups=None, orientation="portrait", footer=None):
    out = {
        "format": "tawlex-report",
        "version": 1,
        "title": title,
        "page": {"size": "A4", "orientation": orientation,
                 "margins": {"top": 12, "bottom": 12, "right": 14, "left": 14}},
        "data": data,
    }
    if groups:
        out["groups"] = groups
    out["page_header"] = header(title)
    out["detail"] = detail
    out["page_footer"] = footer or page_footer(None)
    return out


def column(heading, value, width, align="right"):
    return {"heading": heading, "value": value, "width": width, "align": align}


def detail(columns, font_size=12, row_height=7):
    return {"font_size": font_size, "row_height": row_height, "borders": True,
            "heading_style": {"size": font_size, "bold": True, "fill": "#d9d9d9"},
            "columns": columns}


def class_list():
    return report("كشف أسماء الطلاب", STUDENT_DATA, detail([
        column("م", "{running_number}", 1, "center"),
        column("اسم الطالب", "{student.arbic_name}", 7),
        column("رقم الهوية", "{student.number}", 3, "center"),
        column("ملاحظات", "", 4),
    ]), class_groups())


def evaluation_sheet(suffix):
    period, marks = PERIODS[suffix]
    title = "كشف التقويم المستمر - " + period
    columns = [column("م", "{running_number}", 0.8, "center"),
               column("اسم الطالب", "{student.arbic_name}", 6)]
    if marks is None:
        # One column per skill, filled in by hand.
        columns += [column("مهارة %d" % i, "", 1.3, "center") for i in range(1, 9)]
    else:
        columns += [column(m, "", 2, "center") for m in marks]
    columns.append(column("ملاحظات", "", 3))
    groups = class_groups(footer=False)
    blanks = "." * 24
    groups[1]["header"].insert(1, {"text": "المادة: %s    المعلم: %s" % (blanks, blanks),
                                   "align": "center", "size": 12})
    footer = page_footer(["معلم المادة: ....................",
                          "مدير المدرسة: {تنسيق.المدير}"])
    return report(title, STUDENT_DATA, detail(columns, 11, 7), groups, "landscape", footer)


def phone_list():
    data = dict(STUDENT_DATA)
    data["joins"] = [{"name": "phone", "file": 0, "on": "{student.number} = {phone.number}"}]
    return report("كشف الطلاب مع أرقام الجوالات", data, detail([
        column("م", "{running_number}", 1, "center"),
        column("اسم الطالب", "{student.arbic_name}", 6),
        column("رقم الهوية", "{student.number}", 3, "center"),
        column("جوال ولي الأمر", "{phone.gwal}", 3, "center"),
        column("هاتف المنزل", "{phone.phone1}", 3, "center"),
    ]), class_groups())


def signature_list():
    return report("كشف توقيع الطلاب", STUDENT_DATA, detail([
        column("م", "{running_number}", 1, "center"),
        column("اسم الطالب", "{student.arbic_name}", 7),
        column("الفصل", "{student.fasel}", 1.5, "center"),
        column("التوقيع", "", 4),
        column("ملاحظات", "", 3),
    ], 12, 9), class_groups(), footer=page_footer(["مدير المدرسة: {تنسيق.المدير}"]))


def line(label, value):
    return {"text": label + ": " + value, "size": 13}


def student_form():
    data = dict(STUDENT_DATA)
    data["joins"] = [{"name": "phone", "file": 0, "on": "{student.number} = {phone.number}"}]
    groups = [{"field": "{student.number}", "new_page": True, "header": [
        line("اسم الطالب", "{student.arbic_name}"),
        line("رقم الهوية", "{student.number}"),
        {"type": "row", "cells": [line("الصف", "{student.safe}"),
                                  line("الفصل", "{student.fasel}")]},
        {"type": "row", "cells": [line("الجنسية", "{phone.ginseah}"),
                                  line("تاريخ الميلاد", "{phone.sd}/{phone.sm}/{phone.sy}")]},
        {"type": "space", "height": 4},
        {"text": "أرقام التواصل", "bold": True, "size": 13},
    ]}]
    return report("بطاقة تعريف طالب", data, detail([
        column("جوال ولي الأمر", "{phone.gwal}", 3, "center"),
        column("هاتف 1", "{phone.phone1}", 3, "center"),
        column("هاتف 2", "{phone.phone2}", 3, "center"),
        column("اسم قريب", "{phone.relative_name}", 4),
        column("رقم القريب", "{phone.relative_phone}", 3, "center"),
    ]), groups, footer=page_footer(["المرشد الطلابي: {تنسيق.ألمرشد}",
                                    "مدير المدرسة: {تنسيق.المدير}"]))


def teacher_form():
    data = {
        "files": ["tevos.mdb", "tevos2.mdb"],
        "table": {"name": "info", "file": 1},
        "joins": [{"name": "moh", "file": 1, "on": "{info.sn} = {moh.sn}"}],
        "single_row": [{"name": "تنسيق", "file": 0}],
    }
    pairs = [("الاسم", "الاسم"), ("رقم السجل المدني", "رقم السجل المدني"),
             ("الجنسية", "الجنسية"), ("تاريخ الميلاد", "تاريخ الميلاد"),
             ("مسمى الوظيفة", "مسمي الوظيفة"), ("التخصص", "التخصص"),
             ("المستوى", "مستوي الموظف"), ("الدرجة", "درجة الموظف"),
             ("تاريخ المباشرة في المدرسة", "تاريخ المباشرة في المدرسة"),
             ("رقم الجوال", "رقم الجوال"), ("البريد الإلكتروني", "البريد الالكتروني")]
    head = []
    for i in range(0, len(pairs), 2):
        cells = [line(label, "{info.%s}" % col) for label, col in pairs[i:i + 2]]
        head.append(cells[0] if len(cells) == 1 else {"type": "row", "cells": cells})
    head += [{"type": "space", "height": 4}, {"text": "المؤهلات", "bold": True, "size": 13}]
    groups = [{"field": "{info.sn}", "new_page": True, "header": head}]
    return report("بطاقة تعريف معلم", data, detail([
        column("المؤهل", "{moh.المؤهل}", 3),
        column("التخصص", "{moh.التخصص}", 3),
        column("الجهة", "{moh.الجامعة/الكلية/المعهد}", 4),
        column("عام التخرج", "{moh.عام التخرج}", 2, "center"),
        column("التقدير", "{moh.التقدير العام}", 2, "center"),
    ]), groups, footer=page_footer(["مدير المدرسة: {تنسيق.المدير}"]))


def write_report(folder, name, content):
    path = SEED / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(content, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def write_ini(folder, names):
    lines = ["[reportname]"] + ["%s=%s" % pair for pair in names]
    data = "".join(l + "\r\n" for l in lines).encode("cp1256")
    (SEED / folder / "report.ini").write_bytes(data)


def main():
    for folder in GRADE_FOLDERS:
        names = [("namesf7.rpt", "كشف أسماء الطلاب")]
        write_report(folder, "namesf7.rpt", class_list())
        for suffix in PERIODS:
            file = "eval%s.rpt" % suffix
            write_report(folder, file, evaluation_sheet(suffix))
            names.append((file, "التقويم المستمر - " + PERIODS[suffix][0]))
        write_ini(folder, names)

    write_report("REPORT", "كشف الطلاب مع ارقام الجوالات.rpt", phone_list())
    write_report("REPORT", "كشف توقيع الطلاب.rpt", signature_list())
    write_ini("REPORT", [("كشف اسماء الطلاب.rpt", "كشف أسماء الطلاب"),
                         ("كشف الطلاب مع ارقام الجوالات.rpt", "كشف الطلاب مع أرقام الجوالات"),
                         ("كشف توقيع الطلاب.rpt", "كشف توقيع الطلاب")])
    write_report("afrade", "تعريف.rpt", student_form())
    write_ini("afrade", [("تعريف.rpt", "بطاقة تعريف طالب")])
    write_report("mow", "تعريف.rpt", teacher_form())
    write_ini("mow", [("تعريف.rpt", "بطاقة تعريف معلم")])


if __name__ == "__main__":
    main()
