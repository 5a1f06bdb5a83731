/*
 * Pulls the details of students and teachers from the portal through the session's browser and
 * saves them into the local databases, either one chosen person or all of a school's people in a
 * bulk run. Each walk first finds the person with find_person, then reads the person's pages into
 * a staging object, m_student or m_teacher. That person's rows are replaced only after the whole
 * walk succeeded, so a failed walk leaves the stored rows untouched. Bulk runs start through
 * run_bulk inside m_session.run, poll the session's stop flag before each person and start a
 * person's walk again when it ended with kind Stopped.
 */
#include "detail_import.h"

#include "platform/bidi_text.h"
#include "platform/browser/web_browser.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "portal/details/qualifications.h"
#include "portal/details/student_details.h"
#include "portal/details/teacher_details.h"
#include "portal/names_grid.h"
#include "portal/portal_session.h"
#include "portal/portal_texts.h"
#include "portal/portal_view.h"
#include "portal/portal_waits.h"
#include "portal/search_result.h"

namespace tawlex {

namespace {

using namespace portal_texts;

const QString kPulling = QStringLiteral("يجري الان سحب بيانات ");
const QString kOpeningHome = QStringLiteral("فتح الصفحة الاساسية والانتظار حتي يكتمل التحميل");
const QString kSure = QStringLiteral(" هل انت متأكد من ذلك");

// Messages shown here use no icon, and the warning title unless another title is given.
void show_message(const QString& text, const QString& title = kTitleWarning) {
    msgbox(text, Buttons::Ok, Icon::None, title);
}

// The first line of a run's stop message: whose pull stopped, and what of it is
// safe. The reason follows as it comes: the portal's page, the portal not knowing
// the person, or the database in the database's own words.
QString one_stopped(const QString& person, const QString& name) {
    return QStringLiteral("توقف سحب معلومات ") + person + QLatin1Char(' ') + isolate(name) +
           QStringLiteral(" ولم تتغير معلوماته المحفوظة.");
}
// A bulk run replaces each person's rows only once that person's pages were read:
// those done before keep their new rows, this one and the rest their old ones. Two
// lines, as the person's name may be long.
QString bulk_stopped(const QString& people, const QString& person, const QString& name, int done) {
    const QString stopped = QStringLiteral("توقف سحب معلومات ") + people + QStringLiteral(" عند ") +
                            person + QLatin1Char(' ') + isolate(name) + QLatin1Char('.') + kCrLf;
    // With done at 0, the second line says that nothing was saved. With done at 3, for example, it
    // says three people were updated and that this person and everyone after keep their old rows.
    if (done == 0) {
        return stopped + QStringLiteral("لم يحفظ شيء، وبقيت معلومات جميع ") + people +
               QStringLiteral(" كما كانت.");
    }
    return stopped + QStringLiteral("حدثت معلومات من سحبوا قبله وعددهم ") +
           isolate(QString::number(done)) +
           QStringLiteral("، وبقيت معلوماته ومعلومات من بعده كما كانت.");
}
// Reached only through run_bulk, and only for a failure that the run function returned before its
// loop began.
QString bulk_not_started(const QString& people) {
    return QStringLiteral("توقف سحب معلومات ") + people +
           QStringLiteral(" ولم يتغير شيء في قاعدة البيانات.");
}

const QString kStudent = QStringLiteral("الطالب");
const QString kTeacher = QStringLiteral("المعلم");

}  // namespace

// The unit word depends on whether students are counted. For done 3 and total 10, the text gives
// 3, 10 and 7 remaining.
QString bulk_progress_text(int done, int total, bool students) {
    const QString unit = students ? QStringLiteral("طلاب") : QStringLiteral("معلم");
    return QStringLiteral("اكتمل سحب   ") + QString::number(done) + QLatin1Char(' ') + unit +
           QStringLiteral(" من ") + QString::number(total) + QStringLiteral("  ويتبقى  ") +
           QString::number(total - done) + QStringLiteral("  ") + unit + QStringLiteral("  ");
}

// The staging objects belong to this object and are reused by every walk. current_school may be
// empty, and the run functions then use an empty school name.
DetailImport::DetailImport(PortalSession& session, PortalView& view,
                           std::function<QString()> current_school, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_view(view),
      m_current_school(std::move(current_school)),
      m_student(std::make_unique<StudentStaging>()),
      m_teacher(std::make_unique<TeacherStaging>()) {}

DetailImport::~DetailImport() = default;

WebBrowser& DetailImport::browser() const { return *m_session.browser(); }

PortalWaits& DetailImport::page_waits() const { return m_session.waits(); }

// Each step runs a script and then waits for the page, as waits() decides.
Status DetailImport::postback(const QString& script_text, Walk walk) {
    if (Status s = browser().run_postback_script(script_text); !s) return s;
    return waits(walk);
}

Status DetailImport::click_and_wait(const QString& element, Walk walk) {
    if (Status s = browser().click_element(element); !s) return s;
    return waits(walk);
}

// taker1 is always waited for; taker2 is also waited for only when the walk is Walk::All.
Status DetailImport::waits(Walk walk) {
    if (Status s = page_waits().taker1(); !s) return s;
    return walk == Walk::All ? page_waits().taker2() : Status();
}

void DetailImport::report_failure(const QString& stopped, const Status& status) {
    msgbox(stopped + kCrLf + status.error(), Buttons::Ok, Icon::Exclamation, kTitleCaution);
}

// Only a stop flag of 1 leads to the question. Yes ends the run; No puts the flag back to 0, so
// the run goes on and the next poll does not ask again.
bool DetailImport::stop_requested(const QString& question) {
    if (m_session.stop_flag() != 1) return false;
    m_view.set_stop_caption(QStringLiteral("توقف السحب "));
    if (msgbox(question + kCrLf, Buttons::YesNo, Icon::None, kTitleWarning) == Answer::Yes)
        return true;
    m_session.set_stop_flag(0);
    return false;
}

void DetailImport::run_bulk(Status (DetailImport::*run)(), const QString& people) {
    m_session.run([&] {
        const PortalSession::StoppableRun stoppable(m_session);
        // The run functions report their own failures from inside the loop and then return
        // success. A failure that reaches this point therefore came before any person's rows were
        // replaced, and that is what bulk_not_started says.
        if (Status s = (this->*run)(); !s) {
            report_failure(bulk_not_started(people), s);
            end_bulk_run();
        }
    });
}

void DetailImport::end_bulk_run() {
    m_session.set_wave_out_muted(false);
    beep();
    m_view.hide_progress();
}

// The search opens the menu, the list link and the search in that order, calling step_done after
// each; a bulk walk (Walk::All) first goes back to the home page.
Status DetailImport::find_person(const QString& menu, const QString& link, const QString& field,
                                 const QString& key, Walk walk,
                                 const std::function<void()>& step_done,
                                 const QString& not_found_text) {
    const auto search = [&]() -> Status {
        if (walk == Walk::All) {
            if (Status s = postback(kHomePage, walk); !s) return s;
        }
        if (Status s = postback(menu, walk); !s) return s;
        step_done();
        if (Status s = postback(link, walk); !s) return s;
        step_done();
        if (Status s = browser().set_field_value(field, key); !s) return s;
        if (Status s = postback(kSearch, walk); !s) return s;
        step_done();
        return Status();
    };
    // Failures from the browser or the waits are handed to m_session.page_fault, whereas a person
    // the search did not find gives a plain failure carrying not_found_text.
    if (Status s = search(); !s) return m_session.page_fault(s);
    auto found = search_found_someone(browser(), field);
    if (!found) return m_session.page_fault(found.status());
    if (!*found) return Status::fail(not_found_text);
    return Status();
}

// ------------------------------------------------------------------ students

Status DetailImport::student_walk(const QString& number, Walk walk,
                                  const std::function<void()>& step_done) {
    if (Status s = find_person(kStudentAffairsMenu, kStudentsLink, kStudentNumberField, number,
                               walk, step_done,
                               QStringLiteral("لم يجد نور طالبا برقم السجل المدني ") +
                                   isolate(number) + QLatin1Char('.'));
        !s)
        return s;
    // These two steps post through the session instead of this object's postback. After the edit
    // link, a single-person walk waits a delay of one instead of taker2.
    const auto open_edit_page = [&]() -> Status {
        if (Status s = m_session.postback(kFirstResult); !s) return s;
        if (Status s = page_waits().taker2(); !s) return s;
        step_done();
        if (Status s = m_session.postback(kModify); !s) return s;
        if (Status s = walk == Walk::All ? page_waits().taker2() : page_waits().Delay(1); !s)
            return s;
        step_done();
        return read_student_edit_page(browser(), *m_student);
    };
    // page_fault also covers a failure from read_student_edit_page, not just the page loads.
    return m_session.page_fault(open_edit_page());
}

// The chooser text and bar are cleared after every outcome, including success and the user
// answering No.
void DetailImport::List6_Click(const QString& entry) {
    m_session.run([&] {
        if (Status s = one_student(entry); !s)
            report_failure(one_stopped(kStudent, entry.trimmed()), s);
        m_view.set_chooser_text(People::Students, QString());
        m_view.set_bar_value(PortalView::Bar::StudentChooser, 0);
        // The run's own page loads were all waited for: no load is left to wait on.
        page_waits().set_loaded(false);
    });
}

Status DetailImport::one_student(const QString& entry) {
    const QString name = entry.trimmed();
    // Any answer other than Yes returns success, with nothing read or changed.
    if (msgbox(QStringLiteral("سوف يتم سحب معلومات الطالب ") + kCrLf + name + kCrLf + kSure,
               Buttons::YesNo, Icon::None, kTitleWarning) != Answer::Yes)
        return Status();
    m_view.set_bar_value(PortalView::Bar::StudentChooser, 0);
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db) return db.status();
    auto student = find_student_by_name(**db, name);
    if (!student) return student.status();
    // A lookup that worked but found no row is reported here. A lookup that itself failed was
    // already returned with its own status.
    if (!student->has_value()) return Status::fail(QStringLiteral("لا يوجد طالب بهذا الاسم"));
    const StudentRow row = **student;
    m_view.set_chooser_text(People::Students, kPulling + QStringLiteral(" الطالب ") +
                                                  QStringLiteral(" - ") + kCrLf + row.arbic_name);
    m_view.step_bar(PortalView::Bar::StudentChooser);
    page_waits().set_loaded(false);
    if (Status s = student_walk(row.number, Walk::One,
                                [this] { m_view.step_bar(PortalView::Bar::StudentChooser); });
        !s)
        return s;
    // The phone row is replaced only now, after the walk read every page into m_student.
    if (Status s = replace_phone_row(**db, row.number, *m_student); !s) return s;
    m_view.step_bar(PortalView::Bar::StudentChooser);
    show_message(QStringLiteral("لقد نجحت في نقل معلومات الطالب ") + kCrLf);
    return Status();
}

void DetailImport::Command13_Click() { run_bulk(&DetailImport::all_students, kStudents); }

Status DetailImport::all_students() {
    m_session.set_stop_flag(0);
    const QString school = m_current_school ? m_current_school() : QString();
    auto db = Database::open(data_folder::tevos_mdb());
    if (!db) return db.status();
    auto students = school_students(**db, school);
    if (!students) return students.status();
    // An empty school list returns before muting or showing progress, so no end_bulk_run is needed
    // here.
    if (students->isEmpty()) {
        show_message(QStringLiteral("يجب عليك سحب الاسماء اولا") + kCrLf);
        return Status();
    }
    m_session.set_wave_out_muted(true);
    m_view.set_bar_value(PortalView::Bar::Run, 0);
    m_view.set_bar_maximum(PortalView::Bar::Person, 5);
    m_view.set_progress_caption(kRunning);
    m_view.show_progress();
    m_view.set_progress_step(kOpeningHome);

    auto not_pulled = students_without_phone(**db, school);
    if (!not_pulled) return not_pulled.status();
    Answer answer;
    // When some students have no phone row yet, a three-way question lets No pull just those
    // students; otherwise only OK or Cancel is offered.
    if (!not_pulled->isEmpty()) {
        const QStringList lines{
            QStringLiteral(" اضغط ((نعم)) اذا اردت سحب جميع الطلاب او اضغط   (( لا))  اذا "),
            QStringLiteral("اردت سحب معلومات الطلاب الذين لم تسحب معلوماتهم بعد  "),
            QString(),
            QStringLiteral("علما انه اذا ضغط ((نعم)) سوف يتم ازالة ارقام هواتف الطلاب"),
            QStringLiteral(" وتواريخ انتهاء اقاماتهم واستبدالها بالموجود في نور"),
        };
        answer = msgbox(lines.join(kCrLf) + kCrLf, Buttons::YesNoCancel, Icon::None, kTitleCaution);
    } else {
        answer = msgbox(QStringLiteral("ان جميع الطلاب قد تم سحب بياناتهم من قبل هل تريد اعادة "
                                       "سحب البيانات  مرة اخري علما انك سوف تفقد ارقام الجولات "
                                       "والهواتف وكذلك التعديلات التي اجريتها علي تاريخ انتهاء "
                                       "الاقامات في Tawlex"),
                        Buttons::OkCancel, Icon::None, kTitleWarning);
    }
    // Each student's old rows go only when the new ones are written, so a run that
    // stops half way leaves those not yet pulled as they were.
    QVector<StudentRow> run_set;
    // Yes or OK pulls every student of the school. No queries again for the students without a
    // phone row, and Cancel ends the run with nothing changed.
    if (answer == Answer::Yes || answer == Answer::Ok) {
        run_set = *students;
    } else if (answer == Answer::No) {
        auto rows = students_without_phone(**db, school);
        if (!rows) return rows.status();
        run_set = *rows;
    } else {
        end_bulk_run();
        return Status();
    }

    // This is reached when No is chosen and the second query finds no student left to pull.
    if (run_set.isEmpty()) {
        show_message(QStringLiteral("لقد تم سحب جميع بيانات الطلاب من قبل") + kCrLf);
        end_bulk_run();
        return Status();
    }
    const int total = int(run_set.size());
    m_view.set_bar_maximum(PortalView::Bar::Run, total);
    m_view.set_progress_caption(kPulling + QString::number(total) + QStringLiteral("طالب"));
    m_view.set_progress_step(kOpeningHome);
    m_view.set_bar_value(PortalView::Bar::Run, 0);
    // The portal settles after each student's row is written, before the next student's
    // walk: a portal that fails then has kept nothing of the next student from being saved.
    const auto settle = [this] {
        Status s = m_session.page_fault(page_waits().Delay(1));
        if (s) s = m_session.page_fault(page_waits().taker2());
        return s;
    };
    const QString stop_question =
        QStringLiteral("هل تريد من البرنامج التوقف عن  سحب معلومات الطلاب");
    int done = 0;
    for (const StudentRow& student : run_set) {
        Status s;
        // A stop that ended a wait on the portal is asked about as at the poll; No
        // pulls this student again from the first page.
        do {
            if (stop_requested(stop_question)) {
                end_bulk_run();
                return Status();
            }
            m_view.set_bar_value(PortalView::Bar::Person, 0);
            m_view.set_progress_caption(kPulling + QStringLiteral("الطالب") +
                                        QStringLiteral(" - ") + student.arbic_name);
            // Settling is skipped for the first student, because done is still 0.
            s = done > 0 ? settle() : Status();
            if (s)
                s = student_walk(student.number, Walk::All,
                                 [this] { m_view.step_bar(PortalView::Bar::Person); });
            // The delay after the walk goes through page_fault as well, so a failure there also
            // leaves this student's stored rows unchanged.
            if (s) s = m_session.page_fault(page_waits().Delay(1));
        } while (s.kind() == FailureKind::Stopped);
        if (s) s = replace_phone_row(**db, student.number, *m_student);
        if (!s) {
            report_failure(bulk_stopped(kStudents, kStudent, student.arbic_name, done), s);
            end_bulk_run();
            return Status();
        }
        // done counts only students whose rows were saved; bulk_stopped reports this number if a
        // later student fails.
        ++done;
        m_view.step_bar(PortalView::Bar::Run);
        m_view.set_progress_step(bulk_progress_text(done, total, true));
    }
    // Every student is saved: a portal that fails to settle now has lost nothing.
    (void)settle();
    show_message(QStringLiteral("تم سحب بيانات جميع الطلاب"));
    // m_comboz is called only when it was set, and only after a run in which every chosen student
    // was saved.
    if (m_comboz) m_comboz();
    end_bulk_run();
    return Status();
}

// ------------------------------------------------------------------ teachers

Status DetailImport::teacher_walk(const TeacherRow& teacher, Walk walk,
                                  QStringList* qualification_cells,
                                  const std::function<void()>& step_done) {
    // Teachers are searched by the username field, using teacher.sn as the key.
    if (Status s = find_person(kTeacherAffairsMenu, kTeachersLink,
                               QStringLiteral("ctl00$PlaceHolderMain$tbUsername"), teacher.sn,
                               walk, step_done,
                               QStringLiteral("لم يجد نور معلما باسم المستخدم ") +
                                   isolate(teacher.sn) + QLatin1Char('.'));
        !s)
        return s;

    // scan is declared outside the lambda so that its cells and header flag can still be checked
    // after every page was read.
    QualificationsScan scan;
    const auto read_pages = [&]() -> Status {
        // The user information page: the identity number and the local values.
        if (Status s = postback(kFirstResult, walk); !s) return s;
        auto page = browser().scan_page();
        if (!page) return page.status();
        // The identity number is staged only when the page has the label; otherwise Text66[0]
        // keeps what it had before, which the callers cleared.
        if (auto id = scan_label_value(*page)) m_teacher->Text66[0] = *id;
        stage_tech_values(teacher, *m_teacher);
        step_done();

        if (Status s = postback(kModify, walk); !s) return s;
        if (Status s = read_teacher_edit_page(browser(), *m_teacher); !s) return s;
        step_done();
        if (Status s = click_and_wait(
                QStringLiteral("ctl00$PlaceHolderMain$ibtnBackToUserSearchFromUserInformation"),
                walk);
            !s)
            return s;
        step_done();

        if (Status s = postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$"
                                               "lbtnTeacherAdditionalInformation','')"),
                                walk);
            !s)
            return s;
        if (Status s = read_teacher_additional_page(browser(), *m_teacher); !s) return s;
        step_done();
        if (Status s = click_and_wait(
                QStringLiteral("ctl00$PlaceHolderMain$oTeacherAdditionalInformationUC$ibtnBack"),
                walk);
            !s)
            return s;
        step_done();

        if (Status s = postback(QStringLiteral("__doPostBack('ctl00$PlaceHolderMain$"
                                               "lbtnAcademicQualifications','')"),
                                walk);
            !s)
            return s;
        step_done();
        if (Status s = postback(kClickHere, walk); !s) return s;

        // The qualifications grid; a bulk run also traces every cell it visits.
        auto grid_page = browser().scan_page();
        if (!grid_page) return grid_page.status();
        QStringList visited;
        std::function<void(const QString&)> cell_trace;
        // Only a bulk walk records visited cells; a single walk still calls
        // write_qualifications_trace, but with an empty list.
        if (walk == Walk::All) cell_trace = [&](const QString& cell) { visited.append(cell); };
        scan = scan_qualifications_grid(*grid_page, cell_trace);
        write_qualifications_trace(data_folder::trace_file(), visited, scan.header_found);
        return Status();
    };
    if (Status s = read_pages(); !s) return m_session.page_fault(s);
    // The cells are shown before the layout check, so the user also sees a grid that is then
    // rejected.
    m_view.show_cells(scan.cells);
    // Qualifications read from a grid laid out otherwise would land in the wrong
    // columns, or some be left out.
    if (const QString fault = qualifications_grid_fault(scan); !fault.isEmpty()) {
        return Status::fail(QStringLiteral("جدول المؤهلات في صفحة نور ليس بالشكل الذي يعرفه "
                                           "البرنامج:") +
                            kCrLf + fault);
    }
    *qualification_cells = scan.cells;
    step_done();
    return Status();
}

// Unlike the student chooser, this one is reset here only on failure, because one_teacher resets
// it itself after a success.
void DetailImport::List5_Click(const QString& entry) {
    m_session.run([&] {
        if (Status s = one_teacher(entry); !s) {
            report_failure(one_stopped(kTeacher, entry.trimmed()), s);
            m_view.set_chooser_text(People::Teachers, QString());
            m_view.set_bar_value(PortalView::Bar::TeacherChooser, 0);
        }
        page_waits().set_loaded(false);
    });
}

Status DetailImport::one_teacher(const QString& entry) {
    const QString name = entry.trimmed();
    if (msgbox(QStringLiteral("سوف يتم سحب معلومات المعلم ") + kCrLf + name + kCrLf + kSure,
               Buttons::YesNo, Icon::None, kTitleWarning) != Answer::Yes)
        return Status();
    m_view.set_bar_value(PortalView::Bar::TeacherChooser, 0);
    auto db = Database::open(data_folder::tevos2_mdb());
    if (!db) return db.status();
    auto teacher = find_teacher_by_name(**db, name);
    if (!teacher) return teacher.status();
    if (!teacher->has_value()) return Status::fail(QStringLiteral("لا يوجد معلم بهذا الاسم"));
    const TeacherRow row = **teacher;
    // The staging object is cleared first, so no value from an earlier teacher can be saved with
    // this one.
    m_teacher->clear();
    m_view.set_chooser_text(People::Teachers, kPulling + QStringLiteral(" المعلم") +
                                                  QStringLiteral(" - ") + kCrLf + row.name);
    page_waits().set_loaded(false);
    QStringList cells;
    if (Status s = teacher_walk(row, Walk::One, &cells,
                                [this] { m_view.step_bar(PortalView::Bar::TeacherChooser); });
        !s)
        return s;
    // The teacher's rows are replaced only after the walk and the qualifications check both
    // succeeded.
    if (Status s = replace_teacher_rows(**db, row.sn, *m_teacher, cells); !s) return s;
    m_view.step_bar(PortalView::Bar::TeacherChooser);
    show_message(QStringLiteral("لقد نجحت في نقل معلومات المعلم ") + kCrLf);
    m_view.set_chooser_text(People::Teachers, QString());
    m_view.set_bar_value(PortalView::Bar::TeacherChooser, 0);
    return Status();
}

void DetailImport::Command20_Click() { run_bulk(&DetailImport::all_teachers, kTeachers); }

Status DetailImport::all_teachers() {
    m_session.set_stop_flag(0);
    const QString school = m_current_school ? m_current_school() : QString();
    auto db = Database::open(data_folder::tevos2_mdb());
    if (!db) return db.status();
    auto teachers = school_teachers(**db, school);
    if (!teachers) return teachers.status();
    // This calls end_bulk_run even though progress was never shown and sound was never muted.
    if (teachers->isEmpty()) {
        show_message(QStringLiteral("يجب عليك سحب الاسماء اولا") + kCrLf);
        end_bulk_run();
        return Status();
    }
    const Answer answer =
        msgbox(QStringLiteral("اضغط (( نعم)) لتسحب المعلومات من جديد او ((لا)) للاستكمال ") + kCrLf,
               Buttons::YesNoCancel, Icon::None, kTitleWarning);
    // As for students: a teacher's info and moh rows are replaced together once
    // the teacher's pages were read.
    QVector<TeacherRow> run_set;
    // Yes pulls every teacher of the school, No pulls only those without qualification rows, and
    // Cancel ends the run.
    if (answer == Answer::Yes) {
        run_set = *teachers;
    } else if (answer == Answer::No) {
        auto rows = teachers_without_qualifications(**db, school);
        if (!rows) return rows.status();
        run_set = *rows;
    } else {
        end_bulk_run();
        return Status();
    }
    // Nothing was muted or shown yet, so the run ends without end_bulk_run.
    if (run_set.isEmpty()) {
        show_message(QStringLiteral("لقد تم سحب جميع البيانات مسبقا") + kCrLf);
        return Status();
    }

    // Muting starts only after the user chose which teachers to pull, whereas the student run
    // mutes before asking.
    m_session.set_wave_out_muted(true);
    const int total = int(run_set.size());
    m_view.set_bar_maximum(PortalView::Bar::Run, total);
    m_view.set_bar_maximum(PortalView::Bar::Person, 10);
    m_view.show_progress();
    m_view.set_bar_value(PortalView::Bar::Run, 0);
    m_view.set_progress_caption(kRunning);
    m_view.set_progress_step(kOpeningHome);
    const QString stop_question =
        QStringLiteral("هل تريد من البرنامج التوقف عن  سحب معلومات المعلمين");
    int done = 0;
    for (const TeacherRow& teacher : run_set) {
        Status s;
        QStringList cells;
        // As for students: a stop that ended a wait is asked about; No pulls this
        // teacher again.
        do {
            if (stop_requested(stop_question)) {
                end_bulk_run();
                return Status();
            }
            // Staging and cells are cleared on every attempt, so a retried walk after a stop never
            // mixes values from the stopped attempt.
            m_teacher->clear();
            m_view.set_progress_caption(kPulling + QStringLiteral(" المعلم") +
                                        QStringLiteral(" - ") + teacher.name);
            m_view.set_bar_value(PortalView::Bar::Person, 0);
            page_waits().set_loaded(false);
            cells.clear();
            s = teacher_walk(teacher, Walk::All, &cells,
                             [this] { m_view.step_bar(PortalView::Bar::Person); });
        } while (s.kind() == FailureKind::Stopped);
        // The info and moh rows are replaced only for a teacher whose walk ended successfully.
        if (s) s = replace_teacher_rows(**db, teacher.sn, *m_teacher, cells);
        if (!s) {
            report_failure(bulk_stopped(kTeachers, kTeacher, teacher.name, done), s);
            end_bulk_run();
            return Status();
        }
        ++done;
        m_view.step_bar(PortalView::Bar::Run);
        m_view.set_progress_step(bulk_progress_text(done, total, false));
    }
    // Unlike the student run, the end has no settle and no completion message.
    end_bulk_run();
    return Status();
}

}  // namespace tawlex
