/*
 * Describes the two kinds of people a name pull works on, students and teachers. For each kind it
 * sets the table and name column, the database, the grid shape and the steps of the portal walk,
 * and it tells how progress counts, how rows are written and what the messages say. portal_kind
 * hands out one of the two descriptions, built once. remove_all_people and chooser_names open that
 * kind's database for each call and act on its table.
 */
#include "portal_kind.h"

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "portal/names_grid.h"
#include "portal/portal_texts.h"

namespace tawlex {

namespace {

using namespace portal_texts;

const QString kOpenHome = QStringLiteral("فتح الصفحة الاساسية والانتظار حتي يكتمل التحميل");
const QString kActiveProfiles = QStringLiteral("ctl00_PlaceHolderMain_ddlProfileStatus");

// Adapts write_students to the plain signature of PortalKind::write by adding the MHARAH setting
// as its last argument. The setting is read again on every write, so a change made between pulls
// takes effect on the next one.
Result<int> write_students_of_stage(const std::shared_ptr<Database>& db, const QStringList& cells,
                                    const QString& school) {
    return write_students(db, cells, school, settings::read(QStringLiteral("MHARAH")));
}

PortalKind students() {
    PortalKind k{People::Students};
    k.table = QStringLiteral("student");
    k.name_column = QStringLiteral("arbic_name");
    k.database = &data_folder::tevos_mdb;
    k.people_word = kStudents;
    k.grid = {true, kStudentRowCells, student_grid_columns()};
    k.steps = {
        {kOpenHome, kHomePage, {}},
        {QStringLiteral("فتح المستخدمين"), kStudentAffairsMenu, {}},
        {QStringLiteral("فتح الطلاب"), kStudentsLink, {}},
        {QStringLiteral("باختيار ملف فعال"), {}, kActiveProfiles},
        {QStringLiteral("باختيار مستمر في الدراسة"),
         {},
         QStringLiteral("ctl00_PlaceHolderMain_ddlStudentProfileStatus")},
        {QStringLiteral("بحث عن الطلاب"), kSearch, {}},
        {QStringLiteral("التبديل في شكل العرض"), kClickHere, {}},
    };
    k.pull_progress_maximum = 15;
    k.title_from_profile = true;
    k.scan_progress = PortalKind::ScanProgress::BeforeScan;
    k.rebuilds_grade_tabs = true;
    k.write = &write_students_of_stage;
    k.remove_question = QStringLiteral("سوف يتم ازالة معلومات الطلاب  من قاعدة البيانات ");
    k.none_pulled = QStringLiteral("اسف لم تسحب اسماء الطلاب ");
    return k;
}

// Unlike students, the first step of the walk (the home page) carries progress false, so only five
// of its six steps move the run's bar.
PortalKind teachers() {
    PortalKind k{People::Teachers};
    k.table = QStringLiteral("tech");
    k.name_column = QStringLiteral("name");
    k.database = &data_folder::tevos2_mdb;
    k.people_word = kTeachers;
    // The titles text is the first four of seven columns.
    k.grid = {false, kTeacherRowCells, teacher_grid_columns()};
    k.steps = {
        {QStringLiteral("فتح المستخدمين"), kHomePage, {}, false},
        {QStringLiteral("فتح المستخدمين"), kTeacherAffairsMenu, {}},
        {QStringLiteral("فتح المعلمين"), kTeachersLink, {}},
        {QStringLiteral("باختيار ملف فعال"), {}, kActiveProfiles},
        {QStringLiteral("بحث عن المعلمين"), kSearch, {}},
        {QStringLiteral("التبديل في شكل العرض"), kClickHere, {}},
    };
    k.pull_progress_maximum = 13;
    k.wide_grid = true;
    k.scan_progress = PortalKind::ScanProgress::WithoutFooter;
    k.write = &write_teachers;
    k.remove_question = QStringLiteral("سوف يتم ازالة معلومات المعلمين من قاعدة البيانات ");
    k.none_pulled = QStringLiteral("اسف لم تسحب اسماء المعلمين ");
    return k;
}

}  // namespace

const PortalKind& portal_kind(People people) {
    // The function-local static builds both kinds once, on the first call, and C++ makes that
    // first build thread-safe. Every later call returns a reference into the same array.
    static const PortalKind kinds[] = {students(), teachers()};
    // Index 0 must stay students() to match the initializer order above. Any value other than
    // Students gets the teachers entry.
    return kinds[people == People::Students ? 0 : 1];
}

// Opens the kind's database anew on each call, and a failed open returns its status without
// touching anything. The removal is not limited to the current school.
Status remove_all_people(const PortalKind& kind) {
    auto db = Database::open(kind.database());
    if (!db) return db.status();
    return remove_all_rows(**db, kind.table);
}

// Note *db here against **db above: school_names takes the database handle itself, while
// remove_all_rows takes the Database it points to.
Result<QStringList> chooser_names(const PortalKind& kind, const QString& school) {
    auto db = Database::open(kind.database());
    if (!db) return db.status();
    return school_names(*db, kind.table, kind.name_column, school);
}

}  // namespace tawlex
