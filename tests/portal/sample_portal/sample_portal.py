#!/usr/bin/env python3
"""A stand-in for the school portal, for the browser tests and the demo.

It serves only on 127.0.0.1, with data from a fixture file (fixture.json beside
this script unless --fixture says otherwise). Pages, all under /Portal/:

  Login.aspx                          login form: tbPublic, tbPrivate, tbCaptcha and the
                                      button ibtnLogin; the captcha picture Captcha.ashx
                                      sits 178-257 px from the page's right edge and
                                      385-424 px from its top. A wrong name, password or
                                      captcha leads back to Login.aspx, a good one to the
                                      home page.
  EduWavek12Portal/HomePage.aspx      home page
  EduWaveMenu/SchoolAdminStudentAffairsMenu.aspx   link lbtnStudents
  EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx   link lbtnTeachers
  SchoolAdmin/ManageStudents.aspx     drop-downs ddlProfileStatus and
                                      ddlStudentProfileStatus, ibtnSearch, and after a
                                      search the grid with lbtnClickHere to switch its
                                      display form
  SchoolAdmin/ManageTeachers.aspx     the same for teachers (ddlProfileStatus only)

The detail pages: a search with the user-id box (students: tbUserID, the civil
number; teachers: tbUsername, the user name) finds that one entry, and the link
gvUserInfo$ctl02$lbtnUserName of the first result row opens its information page.

  SchoolAdmin/StudentInformation.aspx  ibtnModify opens the edit page
  SchoolAdmin/EditStudent.aspx         nationality, residence and birth dates, telephones,
                                       mobile; the image button ibtnSave stores the values
                                       (an image button posts ibtnSave.x and ibtnSave.y,
                                       not its name)
  SchoolAdmin/TeacherInformation.aspx  the label cells "رقم الهوية", ":", the number;
                                       ibtnModify, lbtnTeacherAdditionalInformation,
                                       lbtnAcademicQualifications
  SchoolAdmin/EditTeacher.aspx         the teacher's edit page, with the button
                                       ibtnBackToUserSearchFromUserInformation
  SchoolAdmin/TeacherAdditionalInformation.aspx   drop-downs, dates and radio lists,
                                       with the button oTeacherAdditionalInformationUC$ibtnBack
  SchoolAdmin/AcademicQualifications.aspx   the qualifications grid; lbtnClickHere switches
                                       it to one table of the titles cell, 16 cells per
                                       qualification and "عدد السجلات الكلي : n", or the one
                                       cell "لايوجد بيانات" for a teacher without any

Every page but the login page has one form "aspnetForm" whose __doPostBack posts
__EVENTTARGET and __EVENTARGUMENT, the label ctl00_lblUserInfo (the active
profile's label) and the postbacks MenuItemRedirect (argument: a page path above)
and ctl00$MenuUserExtraProfiles (argument: "تحويل المستخدم\\" and a profile digit;
a digit the fixture has no profile for leaves the active profile as it is).

The grid in its switched display form is one table: a cell holding the column
titles run together, then one cell per value, row by row, then the cell
"عدد السجلات : n". Index 1 of the drop-downs keeps active (students: also
continuing) entries only; index 0 keeps all.

Fixture keys besides the data: "save_log": a file to which every save of a
student's edit page appends one JSON line of the saved values; "empty_searches": n makes the first n searches find
nobody (a portal that did not answer with its list); "request_log": a file to which
every request appends one JSON line: method, path and posted fields (the password
left out); "slow_pages": {path below
/Portal/: seconds} delays the answer to that page; "hang_pages": {path below /Portal/: n}
answers n loads (GET) of that page, then takes the next one and never answers it (a
portal that froze: the connection stays open without a byte); later loads of it are
answered again; "grid_fault" lays out every grid in
its switched display form (the names grids and the qualifications grid) otherwise:
  "extra_column"  one more column at the end, "رقم الهوية الوطنية"
  "middle_column" one more column third, "الجنس", between the known ones
  "missing_cell"  every other row, from the first, lacks its third cell
  "broken_html"   the markup stops inside the first row, as a page cut short: no
                  footer, and the rest of the page lands in the open cell
  "paged"         the record count is one more than the rows shown
  "swapped_titles" the second and third column titles change places, the cells stay
  "swapped_columns" the second and third columns change places, titles and cells
"omit_fields": [names] leaves those drop-downs and inputs out of every page (a portal
whose pages changed).

Options: --port 0 picks a free port; the first line on stdout is "PORT <n>".
--idle N ends the server after N seconds without a request (default 600); SIGTERM
ends it too.
"""

import argparse
import html
import json
import os
import secrets
import signal
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

ROOT = "/Portal/"
LOGIN = ROOT + "Login.aspx"
CAPTCHA = ROOT + "Captcha.ashx"
HOME = ROOT + "EduWavek12Portal/HomePage.aspx"
STUDENT_MENU = ROOT + "EduWaveMenu/SchoolAdminStudentAffairsMenu.aspx"
TEACHER_MENU = ROOT + "EduWaveMenu/SchoolAdminTeacherAffairsMenu.aspx"
STUDENTS = ROOT + "SchoolAdmin/ManageStudents.aspx"
TEACHERS = ROOT + "SchoolAdmin/ManageTeachers.aspx"
MENU_PAGES = (HOME, STUDENT_MENU, TEACHER_MENU)
STUDENT_INFO = ROOT + "SchoolAdmin/StudentInformation.aspx"
STUDENT_EDIT = ROOT + "SchoolAdmin/EditStudent.aspx"
TEACHER_INFO = ROOT + "SchoolAdmin/TeacherInformation.aspx"
TEACHER_EDIT = ROOT + "SchoolAdmin/EditTeacher.aspx"
TEACHER_ADDITIONAL = ROOT + "SchoolAdmin/TeacherAdditionalInformation.aspx"
QUALIFICATIONS = ROOT + "SchoolAdmin/AcademicQualifications.aspx"

PM = "ctl00$PlaceHolderMain$"
UC = PM + "TabContainerMain$tabUserAuthentication$oUserAuthenticationUC$"
ADDRESS = UC + "oAddressUC$"
AI = PM + "oTeacherAdditionalInformationUC$"
USER_ID = {"students": PM + "tbUserID", "teachers": PM + "tbUsername"}
USER_KEY = {"students": "number", "teachers": "user_name"}
FIRST_RESULT = PM + "gvUserInfo$ctl02$lbtnUserName"
SAVE = PM + "ibtnSave"
BACK_FROM_EDIT = PM + "ibtnBackToUserSearchFromUserInformation"
BACK_FROM_ADDITIONAL = AI + "ibtnBack"
QUALIFICATIONS_FOOTER = "عدد السجلات الكلي"
EXTRA_TITLE = "رقم الهوية الوطنية"
MIDDLE_TITLE = "الجنس"
GRID_FAULTS = ("extra_column", "middle_column", "missing_cell", "broken_html", "paged",
               "swapped_titles", "swapped_columns")
NO_DATA = "لايوجد بيانات"

NATIONALITIES = [("-99", "-- اختر --"), ("1", "السعودية"), ("2", "مصر"), ("3", "اليمن"),
                 ("4", "باكستان")]
UNSET = "-- غير محدد --"
TEACHER_MAJORS = [("-99", "-- اختر --"), ("10", "الرياضيات"), ("11", "اللغة العربية"),
                  ("12", "العلوم")]
EMPLOYEE_LEVEL_MARKS = [("-99", UNSET)] + [("10%d" % i, str(i)) for i in range(1, 11)]
TEACHER_LEVELS = [("-99", UNSET), ("1", "معلم"), ("2", "معلم ممارس"), ("3", "معلم متقدم"),
                  ("4", "معلم خبير")]
JOB_TYPES = [("-99", UNSET), ("1", "رسمي"), ("2", "متعاقد")]
JOB_TITLES = [("1", "معلم"), ("2", "وكيل"), ("3", "مدير")]
TEACHER_STATUSES = [("1", "على رأس العمل"), ("2", "متقاعد")]
QUALIFICATION_TITLES = ["التخصص ", "المؤهل", "الجامعة/الكلية/المعهد", "الدولة", "التقدير العام",
                        "عام التخرج", "فصل التخرج", "المعدل التراكمي", "التخصص الأصلي",
                        "المعدل (رقماً)", "النسبة المئوية للنجاح", "الوزن", "خيارات"]

USER_SWITCH = "ctl00$MenuUserExtraProfiles"
USER_SWITCH_PREFIX = "تحويل المستخدم\\"
PROFILE_STATUS = "ctl00$PlaceHolderMain$ddlProfileStatus"
STUDENT_STATUS = "ctl00$PlaceHolderMain$ddlStudentProfileStatus"
FOOTER = "عدد السجلات"

PROFILE_OPTIONS = [("-99", "الكل"), ("1", "فعال"), ("2", "غير فعال")]
STUDENT_OPTIONS = [("-99", "الكل"), ("1", "مستمر في الدراسة"), ("2", "منقطع عن الدراسة")]

STUDENT_COLUMNS = [
    ("user_name", "اسم المستخدم"), ("name", "الاسم الرباعي "),
    ("english_name", "الاسم بالإنجليزية"), ("number", "رقم السجل المدني"),
    ("study_system", "النظام الدراسي"), ("grade", "الصف"), ("track", "القسم"),
    ("class", "الفصل"), ("enrol_status", "حالة القيد"), ("verification", "التدقيق"),
]
TEACHER_COLUMNS = [
    ("user_name", "اسم المستخدم"), ("name", "الاسم الرباعي "), ("mobile", "الجوال"),
    ("employment_status", "حالة التوظيف"), ("current_work", "العمل الحالي"),
    ("teaching_field", "مجال التدريس"), ("specialty", "التخصص"),
]

POSTBACK_SCRIPT = """<script type="text/javascript">
var theForm = document.forms['aspnetForm'];
function __doPostBack(eventTarget, eventArgument) {
    if (!theForm.onsubmit || (theForm.onsubmit() != false)) {
        theForm.__EVENTTARGET.value = eventTarget;
        theForm.__EVENTARGUMENT.value = eventArgument;
        theForm.submit();
    }
}
</script>"""


def e(text):
    return html.escape(str(text), quote=True)


def postback_href(target, argument=""):
    """A javascript: link calling __doPostBack with two single-quoted strings."""
    def quoted(s):
        return "'" + s.replace("\\", "\\\\").replace("'", "\\'") + "'"
    return e("javascript:__doPostBack(%s,%s)" % (quoted(target), quoted(argument)))


class ListState:
    def __init__(self):
        self.profile_status = "-99"
        self.student_status = "-99"
        self.results = None  # the entries found by the last search
        self.switched = False
        self.user_id = ""


class Session:
    def __init__(self):
        self.logged_in = False
        self.profile = None
        self.lists = {"students": ListState(), "teachers": ListState()}
        self.student = None  # the entry whose pages are open
        self.teacher = None
        self.qualifications_switched = False


class Portal:
    def __init__(self, fixture):
        self.fixture = fixture
        self.sessions = {}
        self.lock = threading.Lock()
        self.last_request = time.monotonic()
        self.empty_searches = int(fixture.get("empty_searches", 0))
        self.slow_pages = {ROOT + p: float(t) for p, t in fixture.get("slow_pages", {}).items()}
        self.hang_pages = {ROOT + p: int(n) for p, n in fixture.get("hang_pages", {}).items()}
        # Set when the server ends: a request held unanswered lets its thread go.
        self.ending = threading.Event()
        self.save_log = fixture.get("save_log")
        self.request_log = fixture.get("request_log")
        self.grid_fault = fixture.get("grid_fault")
        self.omit_fields = set(fixture.get("omit_fields", []))
        if self.grid_fault not in (None,) + GRID_FAULTS:
            raise ValueError("grid_fault: %r" % self.grid_fault)

    def session(self, sid):
        with self.lock:
            self.last_request = time.monotonic()
            if sid and sid in self.sessions:
                return sid, self.sessions[sid], False
            sid = secrets.token_hex(12)
            self.sessions[sid] = Session()
            return sid, self.sessions[sid], True

    def profile_label(self, session):
        return self.fixture["profiles"].get(session.profile, "")

    def search(self, kind, state):
        with self.lock:
            if self.empty_searches > 0:
                self.empty_searches -= 1
                return []
        found = []
        for entry in self.fixture[kind]:
            if state.profile_status == "1" and not entry.get("active", True):
                continue
            if state.profile_status == "2" and entry.get("active", True):
                continue
            if kind == "students":
                if state.student_status == "1" and not entry.get("continuing", True):
                    continue
                if state.student_status == "2" and entry.get("continuing", True):
                    continue
            if state.user_id and entry.get(USER_KEY[kind], "") != state.user_id:
                continue
            found.append(entry)
        return found

    def hangs(self, path):
        """Whether this request for `path` is the one the portal freezes on."""
        with self.lock:
            if path not in self.hang_pages:
                return False
            self.hang_pages[path] -= 1
            return self.hang_pages[path] == -1

    def log_request(self, method, path, fields):
        if self.request_log:
            fields = {k: v for k, v in fields.items() if k != "tbPrivate"}
            line = {"method": method, "path": path, "fields": fields}
            with self.lock, open(self.request_log, "a", encoding="utf-8") as f:
                f.write(json.dumps(line, ensure_ascii=False) + "\n")

    def log_save(self, values):
        if self.save_log:
            with self.lock, open(self.save_log, "a", encoding="utf-8") as f:
                f.write(json.dumps(values, ensure_ascii=False) + "\n")


class Handler(BaseHTTPRequestHandler):
    server_version = "SamplePortal/1.0"
    portal = None  # set by main()

    def log_message(self, fmt, *args):
        pass

    # --- plumbing -------------------------------------------------------
    def _session(self):
        sid = None
        for part in self.headers.get("Cookie", "").split(";"):
            name, _, value = part.strip().partition("=")
            if name == "ASP.NET_SessionId":
                sid = value
        self.sid, self.state, self.new_session = self.portal.session(sid)

    def _send(self, status, body=b"", content_type="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        if self.new_session:
            self.send_header("Set-Cookie", "ASP.NET_SessionId=%s; path=/; HttpOnly" % self.sid)
        self.send_header("Content-Type", content_type)
        self.send_header("Cache-Control", "no-cache, no-store")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _redirect(self, path):
        self._send(303, headers=[("Location", path)])

    def _page(self, path, title, content, status=200):
        label = ""
        if self.state.logged_in:
            links = "".join(
                '<li><a href="%s">%s</a></li>'
                % (postback_href(USER_SWITCH, USER_SWITCH_PREFIX + d), e(t))
                for d, t in sorted(self.portal.fixture["profiles"].items()))
            menu = "".join(
                '<li><a href="%s">%s</a></li>'
                % (postback_href("MenuItemRedirect", p[len(ROOT):]), e(t))
                for p, t in ((HOME, "الرئيسية"), (STUDENT_MENU, "شؤون الطلاب"),
                             (TEACHER_MENU, "شؤون المعلمين")))
            label = ('<div><span id="ctl00_lblUserInfo">%s</span><ul id="profiles">%s</ul>'
                     '<ul id="menu">%s</ul></div>'
                     % (e(self.portal.profile_label(self.state)), links, menu))
        body = """<!DOCTYPE html>
<html dir="rtl" lang="ar"><head><meta charset="utf-8"><title>%s</title></head>
<body style="margin:0">
<form name="aspnetForm" method="post" action="%s" id="aspnetForm">
<input type="hidden" name="__EVENTTARGET" id="__EVENTTARGET" value="">
<input type="hidden" name="__EVENTARGUMENT" id="__EVENTARGUMENT" value="">
%s
%s
%s
</form></body></html>""" % (e(title), e(path), POSTBACK_SCRIPT, label, content)
        self._send(status, body.encode("utf-8"))

    def _hang(self):
        """Holds the connection open and sends nothing until the server ends (a
        browser that gives up the request closes its side)."""
        self.close_connection = True
        self.portal.ending.wait()

    def _not_found(self):
        self._page(self.path, "404", "<h2>The resource cannot be found.</h2>", status=404)

    def _fields(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8", errors="replace")
        return {k: v[0] for k, v in parse_qs(raw, keep_blank_values=True).items()}

    # --- requests -------------------------------------------------------
    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        self._session()
        path = urlsplit(self.path).path
        self.portal.log_request(self.command, path, {})
        if self.portal.hangs(path):
            return self._hang()
        if path in self.portal.slow_pages:
            time.sleep(self.portal.slow_pages[path])
        if path == LOGIN:
            return self._login_page()
        if path == CAPTCHA:
            return self._captcha()
        if not self.state.logged_in:
            return self._redirect(LOGIN)
        if path == HOME:
            return self._page(path, "الرئيسية", "<h2>الصفحة الرئيسية</h2>")
        if path == STUDENT_MENU:
            return self._page(path, "شؤون الطلاب",
                              self._link("ctl00$PlaceHolderMain$lbtnStudents", "الطلاب"))
        if path == TEACHER_MENU:
            return self._page(path, "شؤون المعلمين",
                              self._link("ctl00$PlaceHolderMain$lbtnTeachers", "المعلمين"))
        if path == STUDENTS:
            return self._list_page(path, "students")
        if path == TEACHERS:
            return self._list_page(path, "teachers")
        if path == STUDENT_INFO and self.state.student is not None:
            return self._student_info()
        if path == STUDENT_EDIT and self.state.student is not None:
            return self._student_edit()
        if path == TEACHER_INFO and self.state.teacher is not None:
            return self._teacher_info()
        if path == TEACHER_EDIT and self.state.teacher is not None:
            return self._teacher_edit()
        if path == TEACHER_ADDITIONAL and self.state.teacher is not None:
            return self._teacher_additional()
        if path == QUALIFICATIONS and self.state.teacher is not None:
            return self._qualifications()
        return self._not_found()

    def do_POST(self):
        self._session()
        path = urlsplit(self.path).path
        fields = self._fields()
        self.portal.log_request("POST", path, fields)
        if path == LOGIN:
            return self._login(fields)
        if not self.state.logged_in:
            return self._redirect(LOGIN)
        target = fields.get("__EVENTTARGET", "")
        argument = fields.get("__EVENTARGUMENT", "")
        if target == "MenuItemRedirect":
            page = ROOT + argument
            return self._redirect(page) if page in MENU_PAGES else self._not_found()
        if target == USER_SWITCH:
            digit = ""
            if argument.startswith(USER_SWITCH_PREFIX):
                digit = argument[len(USER_SWITCH_PREFIX):]
            if digit in self.portal.fixture["profiles"]:
                self.state.profile = digit
            return self._redirect(path)
        if path == STUDENT_MENU and target == "ctl00$PlaceHolderMain$lbtnStudents":
            self.state.lists["students"] = ListState()
            return self._redirect(STUDENTS)
        if path == TEACHER_MENU and target == "ctl00$PlaceHolderMain$lbtnTeachers":
            self.state.lists["teachers"] = ListState()
            return self._redirect(TEACHERS)
        if path in (STUDENTS, TEACHERS):
            kind = "students" if path == STUDENTS else "teachers"
            state = self.state.lists[kind]
            state.user_id = fields.get(USER_ID[kind], state.user_id).strip()
            if target == FIRST_RESULT:
                if not state.results:
                    return self._not_found()
                if kind == "students":
                    self.state.student = state.results[0]
                    return self._redirect(STUDENT_INFO)
                self.state.teacher = state.results[0]
                return self._redirect(TEACHER_INFO)
            state.profile_status = fields.get(PROFILE_STATUS, state.profile_status)
            if kind == "students":
                state.student_status = fields.get(STUDENT_STATUS, state.student_status)
            if target == "ctl00$PlaceHolderMain$ibtnSearch":
                state.results = self.portal.search(kind, state)
                state.switched = False
            elif target == "ctl00$PlaceHolderMain$lbtnClickHere" and state.results is not None:
                state.switched = not state.switched
        if path == STUDENT_INFO and target == PM + "ibtnModify":
            return self._redirect(STUDENT_EDIT)
        if path == STUDENT_EDIT and SAVE + ".x" in fields and SAVE + ".y" in fields:
            return self._save_student(fields)
        if path == TEACHER_INFO and target == PM + "ibtnModify":
            return self._redirect(TEACHER_EDIT)
        if path == TEACHER_INFO and target == PM + "lbtnTeacherAdditionalInformation":
            return self._redirect(TEACHER_ADDITIONAL)
        if path == TEACHER_INFO and target == PM + "lbtnAcademicQualifications":
            self.state.qualifications_switched = False
            return self._redirect(QUALIFICATIONS)
        if path == TEACHER_EDIT and BACK_FROM_EDIT in fields:
            return self._redirect(TEACHER_INFO)
        if path == TEACHER_ADDITIONAL and BACK_FROM_ADDITIONAL in fields:
            return self._redirect(TEACHER_INFO)
        if path == QUALIFICATIONS and target == PM + "lbtnClickHere":
            self.state.qualifications_switched = not self.state.qualifications_switched
        return self._redirect(path)

    # --- detail pages ---------------------------------------------------
    @staticmethod
    def _input(name, value, element_id=None):
        if name in Handler.portal.omit_fields:
            return ""
        return '<input type="text" name="%s" id="%s" value="%s">' % (
            e(name), e(element_id or name.replace("$", "_")), e(value or ""))

    @staticmethod
    def _hijri(name, value):
        """A Hijri date input: its id ends in inputHijriDate."""
        full = name + "$inputHijriDate"
        return Handler._input(full, value, full.replace("$", "_"))

    @staticmethod
    def _select(name, options, selected_text):
        """Options chosen by shown text; None gives a drop-down without options."""
        if name in Handler.portal.omit_fields:
            return ""
        if selected_text is None:
            options = []
        items = "".join('<option value="%s"%s>%s</option>'
                        % (e(v), ' selected="selected"' if t == selected_text else "", e(t))
                        for v, t in options)
        return '<select name="%s" id="%s">%s</select>' % (e(name), e(name.replace("$", "_")), items)

    @staticmethod
    def _radio(name, first_checked):
        """Two items; None checks neither."""
        items = []
        for i, text in enumerate(("نعم", "لا")):
            checked = first_checked is not None and (i == 0) == bool(first_checked)
            items.append('<input type="radio" name="%s" id="%s_%d" value="%d"%s>%s'
                         % (e(name), e(name.replace("$", "_")), i, i,
                            " checked" if checked else "", e(text)))
        return "<span>%s</span>" % "".join(items)

    @staticmethod
    def _button(name, text):
        return '<input type="submit" name="%s" id="%s" value="%s">' % (
            e(name), e(name.replace("$", "_")), e(text))

    @staticmethod
    def _image_button(name, text):
        """An image button, as the portal's ibtn controls are: a click posts the point
        clicked as name.x and name.y, and nothing under the name itself."""
        return ('<input type="image" name="%s" id="%s" alt="%s" src="data:image/svg+xml,'
                '%%3Csvg xmlns=\'http://www.w3.org/2000/svg\' width=\'60\' height=\'24\'/%%3E">'
                % (e(name), e(name.replace("$", "_")), e(text)))

    def _student_info(self):
        entry = self.state.student
        content = "<div><h3>%s</h3>%s</div>" % (
            e(entry.get("name", "")), self._link(PM + "ibtnModify", "تعديل"))
        self._page(STUDENT_INFO, "معلومات الطالب", content)

    def _student_edit(self):
        d = self.state.student
        rows = [
            ("الجنسية", self._select(UC + "ddlNationality", NATIONALITIES, d.get("nationality", ""))),
            ("تاريخ انتهاء الاقامة", self._input(UC + "clrResidenceDate",
                                                 d.get("residence_gregorian", ""))
             + self._hijri(UC + "clrResidenceDate", d.get("residence_date", ""))),
            ("تاريخ الميلاد", self._hijri(UC + "clrBirthDate", d.get("birth_date", ""))),
            ("الهاتف 1", self._input(ADDRESS + "tbTelephoneNo1", d.get("telephone1", ""))),
            ("الهاتف 2", self._input(ADDRESS + "tbTelephoneNo2", d.get("telephone2", ""))),
            ("الجوال", self._input(ADDRESS + "tbAdmissionMobileNo", d.get("mobile", ""))),
        ]
        content = "".join("<div>%s %s</div>" % (e(label), field) for label, field in rows)
        self._page(STUDENT_EDIT, "تعديل الطالب", content + self._image_button(SAVE, "حفظ"))

    def _save_student(self, fields):
        entry = self.state.student
        values = {
            "number": entry.get("number", ""),
            "telephone1": fields.get(ADDRESS + "tbTelephoneNo1", ""),
            "telephone2": fields.get(ADDRESS + "tbTelephoneNo2", ""),
            "mobile": fields.get(ADDRESS + "tbAdmissionMobileNo", ""),
            "residence_gregorian": fields.get(UC + "clrResidenceDate", ""),
            "residence_date": fields.get(UC + "clrResidenceDate$inputHijriDate", ""),
        }
        entry.update({k: v for k, v in values.items() if k != "number"})
        self.portal.log_save(values)
        return self._redirect(STUDENT_EDIT)

    def _teacher_info(self):
        d = self.state.teacher
        cells = [("الاسم", d.get("name", "")), ("رقم الهوية", d.get("id_number", ""))]
        table = "<table>%s</table>" % "".join(
            "<tr><td>%s</td><td>:</td><td>%s</td></tr>" % (e(a), e(b)) for a, b in cells)
        links = "".join("<div>%s</div>" % self._link(PM + t, text) for t, text in (
            ("ibtnModify", "تعديل"), ("lbtnTeacherAdditionalInformation", "معلومات اضافية"),
            ("lbtnAcademicQualifications", "المؤهلات العلمية")))
        self._page(TEACHER_INFO, "معلومات المعلم", table + links)

    def _teacher_edit(self):
        d = self.state.teacher
        rows = [
            self._select(UC + "ddlNationality", NATIONALITIES, d.get("nationality", "")),
            self._hijri(UC + "clrIdentificationDate", d.get("identification_date", "")),
            self._input(UC + "clrResidenceDate", ""),
            self._hijri(UC + "clrResidenceDate", d.get("residence_date", "")),
            self._hijri(UC + "clrBirthDate", d.get("birth_date", "")),
            self._input(ADDRESS + "tbAdmissionMobileNo", d.get("mobile", "")),
            self._input(ADDRESS + "tbTelephoneNo1", d.get("telephone1", "")),
            self._input(ADDRESS + "tbTelephoneNo2", d.get("telephone2", "")),
            self._input(ADDRESS + "tbEmailAddress", d.get("email", "")),
            self._select(PM + "TabContainerMain$tabUserProfile$ddlTeacherMajor", TEACHER_MAJORS,
                         d.get("teacher_major")),
        ]
        content = "".join("<div>%s</div>" % r for r in rows)
        self._page(TEACHER_EDIT, "تعديل المعلم", content + self._button(BACK_FROM_EDIT, "رجوع"))

    def _teacher_additional(self):
        d = self.state.teacher
        rows = [
            self._input(AI + "tbTeacherProfileYear", d.get("profile_year", "")),
            self._input(AI + "tbExperienceYears", d.get("experience_years", "")),
            self._input(AI + "tbEmploymentNumber", d.get("employment_number", "")),
            self._select(AI + "ddlEmployeeLevelMark", EMPLOYEE_LEVEL_MARKS,
                         d.get("employee_level_mark", UNSET)),
            self._select(AI + "ddlTeacherLevel", TEACHER_LEVELS, d.get("teacher_level", UNSET)),
            self._hijri(AI + "clrStartIngdatesInMinistry", d.get("start_ministry", "")),
            self._hijri(AI + "clrStartIngdatesInGoverment", d.get("start_government", "")),
            self._hijri(AI + "clrStartIngdatesInRegion", d.get("start_region", "")),
            self._hijri(AI + "clrStartingDatesInSchool", d.get("start_school", "")),
            self._select(AI + "ddlJobTitle", JOB_TITLES, d.get("job_title", "معلم")),
            self._select(AI + "ddlJobType", JOB_TYPES, d.get("job_type", UNSET)),
            self._select(AI + "ddlTeacherProfileStatus", TEACHER_STATUSES,
                         d.get("profile_status", "على رأس العمل")),
            self._radio(AI + "rblEducational", d.get("educational")),
            self._radio(AI + "rblOnSchoolExpense", d.get("on_school_expense")),
            self._radio(AI + "rblTeaching", d.get("teaching")),
            self._radio(AI + "rblNewInSchool", d.get("new_in_school")),
        ]
        content = "".join("<div>%s</div>" % r for r in rows)
        self._page(TEACHER_ADDITIONAL, "معلومات اضافية",
                   content + self._button(BACK_FROM_ADDITIONAL, "رجوع"))

    def _qualifications(self):
        entries = self.state.teacher.get("qualifications", [])
        switched = self.state.qualifications_switched
        # The options cell holds a small table of its own: 12 + 1 + 3 cells.
        options = "<table><tr><td>تعديل</td><td>حذف</td><td>عرض</td></tr></table>"
        values = [[e(v) for v in (list(v) + [""] * 12)[:12]] + [options] for v in entries]
        grid_id = "ctl00_PlaceHolderMain_gvQualifications"
        if not entries:
            grid = '<table id="%s" border="1"><tr><td>%s</td></tr></table>' % (grid_id, e(NO_DATA))
        elif switched:
            grid = self._switched_grid(grid_id, QUALIFICATION_TITLES, values,
                                       QUALIFICATIONS_FOOTER, len(entries))
        else:
            rows = ["<tr>%s</tr>" % "".join("<th>%s</th>" % e(t) for t in QUALIFICATION_TITLES)]
            rows += ["<tr>%s</tr>" % "".join("<td>%s</td>" % c for c in r) for r in values]
            grid = '<table id="%s" border="1">%s</table>' % (grid_id, "".join(rows))
        self._page(QUALIFICATIONS, "المؤهلات العلمية",
                   grid + "<div>" + self._link(PM + "lbtnClickHere", "اضغط هنا") + "</div>")

    # --- pages ----------------------------------------------------------
    def _switched_grid(self, grid_id, titles, rows, footer, count):
        """A grid in its switched display form: a cell of the titles run together,
        then the rows' cells (each row a list of cell markups), then the record count;
        laid out otherwise when the fixture asks for a grid fault."""
        fault = self.portal.grid_fault
        titles = list(titles)
        rows = [list(r) for r in rows]
        if fault == "extra_column":
            titles.append(EXTRA_TITLE)
            for i, r in enumerate(rows):
                r.insert(len(r) - 1 if r and r[-1].startswith("<table") else len(r),
                         e("10%08d" % (i + 1)))
        if fault == "middle_column":
            titles.insert(2, MIDDLE_TITLE)
            for r in rows:
                r.insert(2, e("ذكر"))
        if fault in ("swapped_titles", "swapped_columns"):
            titles[1], titles[2] = titles[2], titles[1]
        if fault == "swapped_columns":
            for r in rows:
                if len(r) > 2:
                    r[1], r[2] = r[2], r[1]
        if fault == "missing_cell":
            for i, r in enumerate(rows):
                if i % 2 == 0 and len(r) > 2:
                    del r[2]
        if fault == "paged":
            count += 1
        head = '<tr><td colspan="%d">%s</td></tr>' % (
            len(titles), "".join("<span>%s</span>" % e(t) for t in titles))
        body = "".join("<tr>%s</tr>" % "".join("<td>%s</td>" % c for c in r) for r in rows)
        if fault == "broken_html" and rows:
            # Cut short inside the first row's second cell: no footer, no closing tags.
            first = rows[0]
            return ('<table id="%s" border="1">%s<tr><td>%s</td><td>%s'
                    % (grid_id, head, first[0], first[1] if len(first) > 1 else ""))
        tail = '<tr><td colspan="%d">%s : %d</td></tr>' % (len(titles), footer, count)
        return '<table id="%s" border="1">%s</table>' % (grid_id, head + body + tail)

    def _link(self, target, text):
        return '<a id="%s" href="%s">%s</a>' % (
            e(target.replace("$", "_")), postback_href(target), e(text))

    def _login_page(self):
        content = """<div style="padding:8px">
<h3>تسجيل الدخول</h3>
<div>اسم المستخدم <input type="text" name="tbPublic" id="tbPublic"></div>
<div>كلمة المرور <input type="password" name="tbPrivate" id="tbPrivate"></div>
<div>رمز التحقق <input type="text" name="tbCaptcha" id="tbCaptcha"></div>
<input type="image" name="ibtnLogin" id="ibtnLogin" alt="دخول"
 src="data:image/svg+xml,%%3Csvg xmlns='http://www.w3.org/2000/svg' width='60' height='24'/%%3E">
</div>
<img id="imgCaptcha" src="%s" width="78" height="39" alt=""
 style="position:absolute; right:179px; top:385px">""" % e(CAPTCHA)
        self._page(LOGIN, "تسجيل الدخول", content)

    def _captcha(self):
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="78" height="39">'
               '<rect width="78" height="39" fill="#f2f2f2" stroke="#999"/>'
               '<text x="39" y="27" font-size="22" font-family="monospace" text-anchor="middle"'
               ' fill="#223">%s</text></svg>' % e(self.portal.fixture["captcha"]))
        self._send(200, svg.encode("utf-8"), "image/svg+xml")

    def _login(self, fields):
        account = self.portal.fixture["account"]
        if (fields.get("tbPublic") == account["name"]
                and fields.get("tbPrivate") == account["password"]
                and fields.get("tbCaptcha") == self.portal.fixture["captcha"]):
            self.state.logged_in = True
            self.state.profile = self.portal.fixture["default_profile"]
            return self._redirect(HOME)
        return self._redirect(LOGIN)

    def _list_page(self, path, kind):
        state = self.state.lists[kind]

        def select(name, options, value):
            if name in self.portal.omit_fields:
                return ""
            items = "".join('<option value="%s"%s>%s</option>'
                            % (e(v), ' selected="selected"' if v == value else "", e(t))
                            for v, t in options)
            return '<select name="%s" id="%s">%s</select>' % (
                e(name), e(name.replace("$", "_")), items)

        parts = ["<div>", select(PROFILE_STATUS, PROFILE_OPTIONS, state.profile_status)]
        if kind == "students":
            parts.append(select(STUDENT_STATUS, STUDENT_OPTIONS, state.student_status))
        parts.append(self._input(USER_ID[kind], state.user_id))
        parts.append(self._link("ctl00$PlaceHolderMain$ibtnSearch", "بحث"))
        parts.append("</div>")
        if state.results is not None:
            parts.append(self._grid(kind, state.results, state.switched))
            parts.append("<div>" + self._link("ctl00$PlaceHolderMain$lbtnClickHere",
                                              "اضغط هنا لتغيير شكل العرض") + "</div>")
        title = "الطلاب" if kind == "students" else "المعلمين"
        self._page(path, title, "\n".join(parts))

    def _grid(self, kind, entries, switched):
        columns = STUDENT_COLUMNS if kind == "students" else TEACHER_COLUMNS
        grid_id = "ctl00_PlaceHolderMain_gvUserInfo"
        if switched:
            rows = [[e(entry.get(k, "")) for k, _ in columns] for entry in entries]
            return self._switched_grid(grid_id, [t for _, t in columns], rows, FOOTER,
                                       len(entries))
        rows = ["<tr>%s</tr>" % "".join("<th>%s</th>" % e(t) for _, t in columns)]
        for i, entry in enumerate(entries):
            values = [e(entry.get(k, "")) for k, _ in columns]
            # The user name links to the entry's information page.
            values[0] = '<a href="%s">%s</a>' % (
                postback_href("ctl00$PlaceHolderMain$gvUserInfo$ctl%02d$lbtnUserName" % (i + 2)),
                values[0])
            rows.append("<tr>%s</tr>" % "".join("<td>%s</td>" % v for v in values))
        return '<table id="%s" border="1">%s</table>' % (grid_id, "".join(rows))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Sample portal for tests and the demo")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fixture", default=os.path.join(here, "fixture.json"))
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--idle", type=float, default=600.0)
    args = parser.parse_args()
    if args.bind != "127.0.0.1":
        parser.error("--bind: only 127.0.0.1 is served")
    with open(args.fixture, encoding="utf-8") as f:
        Handler.portal = Portal(json.load(f))

    class Server(ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            # A browser that gives up on a page closes its connection early.
            if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
                super().handle_error(request, client_address)

    server = Server((args.bind, args.port), Handler)
    server.daemon_threads = True
    stopping = threading.Event()

    def stop():
        if not stopping.is_set():
            stopping.set()
            Handler.portal.ending.set()
            threading.Thread(target=server.shutdown, daemon=True).start()

    def watch_idle():
        while not stopping.wait(0.5):
            if time.monotonic() - Handler.portal.last_request > args.idle:
                stop()

    signal.signal(signal.SIGTERM, lambda *_: stop())
    signal.signal(signal.SIGINT, lambda *_: stop())
    threading.Thread(target=watch_idle, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
