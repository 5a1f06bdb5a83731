"""Prints one after another in one session, by real clicks: what one print leaves
on the print area's report control never spoils the next."""

import os
import sqlite3

from desktop_test import (COMMAND2, COMMAND5, FIRST_GRADE, FRAME2, choose_class_list, pdf_pages,
                          pdf_text, print_to_pdf)
from harness import StepFailed, wait_for

COMMAND23 = (1920, 1080, 1650, 1515)      # "نماذج افرادية معلمين"
NOTICE = "تنبيه"
TEACHER = ("t1001", "1100000001")


def printed_or_refused(program, printer, before, what):
    """The path of the job printed after the jobs `before`; a message box in its
    place is a failed step."""
    def done():
        new = [j for j in printer.jobs() if j not in before]
        if new:
            return new[0]
        if any(n == NOTICE for _, n in program.windows()):
            return NOTICE
        return None
    found = wait_for(done, what)
    if found == NOTICE:
        raise StepFailed("%s: a message box \"%s\" instead of a print" % (what, NOTICE))
    return os.path.join(printer.out, found)


def class_list_then_teacher_then_student(scene):
    """The class list of the first grade's class 1 sorted by name (the sort box is
    ticked as the program starts), then one teacher's forms, then one student's
    forms: each prints, and each PDF holds whom it was printed for."""
    printer = scene.printer()
    program = scene.program(printer=printer)
    program.seed()
    # The teacher's details and qualification, as the portal's pull writes them.
    sn, civil = TEACHER
    # The teacher's name as the seeded teachers' list holds it.
    name = program.rows("tevos2.mdb", "SELECT name FROM tech WHERE sn = ?", (sn,))[0][0]
    with sqlite3.connect(os.path.join(program.data, "tevos2.mdb")) as db:
        db.execute('INSERT INTO info (sn, "الاسم", "رقم السجل المدني", "مسمي الوظيفة") '
                   "VALUES (?, ?, ?, ?)", (sn, name, civil, "معلم"))
        db.execute('INSERT INTO moh (sn, "التخصص", "المؤهل") VALUES (?, ?, ?)',
                   (sn, "لغة عربية", "بكالوريوس"))
    class_one = [r[0] for r in program.rows(
        "tevos.mdb", "SELECT number FROM student WHERE safe = ? AND fasel = '1'",
        (FIRST_GRADE,))]
    everyone = [r[0] for r in program.rows("tevos.mdb", "SELECT number FROM student")]
    program.start()
    main = program.main_window()

    choose_class_list(program, main)
    text = pdf_text(print_to_pdf(program, printer, main))
    missing = [n for n in class_one if n not in text]
    if not class_one or missing:
        raise StepFailed("the class list lacks %s:\n%s" % (missing or "rows", text))

    program.click(FRAME2, COMMAND23, window=main)
    before = printer.jobs()
    program.click(FRAME2, COMMAND2, window=main)
    form = printed_or_refused(program, printer, before, "the teacher's forms")
    text = pdf_text(form)
    if civil not in text or any(n in text for n in everyone):
        raise StepFailed("the teacher's forms do not show the teacher %s alone:\n%s"
                         % (civil, text))

    program.click(FRAME2, COMMAND5, window=main)
    before = printer.jobs()
    program.click(FRAME2, COMMAND2, window=main)
    card = printed_or_refused(program, printer, before, "the student's forms")
    text = pdf_text(card)
    found = [n for n in everyone if n in text]
    if len(found) != 1 or found[0] not in class_one or pdf_pages(card) != 1:
        raise StepFailed("the student's forms printed %s on %d pages:\n%s"
                         % (found, pdf_pages(card), text))
    shots = os.environ.get("TAWLEX_DESKTOP_SHOTS")
    if shots:
        program.desktop.screenshot(os.path.join(shots, "class_list_then_teacher_then_student.png"))


SCENARIOS = {
    "class_list_then_teacher_then_student": class_list_then_teacher_then_student,
}
