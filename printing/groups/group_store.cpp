/*
 * Keeps three kinds of student groups, each in its own database file with a bean table of groups
 * and a gma table of memberships, plus the print buffer table PRINTREPORT in gma.mdb.
 * ensure_group_databases has to run first, so every file exists and both tables carry the School
 * column. GroupStore then opens one kind's file, and every query and write filters by the trimmed
 * school. Printing turns a group's or a class's memberships into PrintRow values, rewrites the
 * buffer with them and points a report control at it. The Word export builds its document only
 * from names the caller passes.
 */
#include "printing/groups/group_store.h"

#include <QFileInfo>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "printing/rosters.h"

namespace tawlex::groups {
namespace {

// Column name shared by bean and gma; the same spelling is used when the column is added to older
// files and in every School filter.
const QString kSchool = QStringLiteral("School");

// Every table and column name goes through here before it is spliced into SQL text, while values
// travel as bound parameters.
QString q(const QString& name) { return Database::quote_identifier(name); }

// Each column becomes a TEXT column in list order, so a table built here matches the positional
// reads of the three column lists. IF NOT EXISTS leaves an existing table as it is.
Status create_table(Database& db, const QString& table, const QStringList& columns) {
    QStringList defs;
    for (const QString& c : columns) defs << q(c) + QStringLiteral(" TEXT");
    return db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                       .arg(q(table), defs.join(QStringLiteral(", "))));
}

// All tables are created inside one transaction, and any failed creation returns before the
// commit. Every file gets bean and gma; only the print buffer file also gets PRINTREPORT.
Status create_tables(Database& db, bool with_buffer) {
    Transaction t(db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s = create_table(db, QStringLiteral("bean"), bean_columns()); !s.ok()) return s;
    if (Status s = create_table(db, QStringLiteral("gma"), gma_columns()); !s.ok()) return s;
    if (with_buffer) {
        if (Status s = create_table(db, QStringLiteral("PRINTREPORT"), printreport_columns());
            !s.ok())
            return s;
    }
    return t.commit();
}

// The engine cannot hold "School" beside "school", so a column of either spelling
// counts as present.
Status add_school_column(Database& db, const QString& table) {
    const auto columns = db.table_columns(table);
    if (!columns.ok()) return columns.status();
    // An empty column list is taken to mean the table is missing. It is returned as NotFound, with
    // no attempt to add the column.
    if (columns->isEmpty()) {
        return Status::fail(QStringLiteral("الجدول %1 غير موجود").arg(isolate(table)),
                            FailureKind::NotFound);
    }
    for (const QString& c : *columns) {
        // The comparison ignores case, so a column spelled school leaves the table unchanged and
        // no second column is added.
        if (c.compare(kSchool, Qt::CaseInsensitive) == 0) return {};
    }
    return db.add_text_column(table, kSchool, 255, true);
}

// The message names the group file on its first line and puts the underlying reason after the
// newline; the groups window later copies that second part as the detail.
Status failed(const QString& file, const QString& why) {
    return Status::fail(
        QStringLiteral("تعذر فتح قاعدة بيانات المجموعات %1\n%2").arg(isolate_path(file), why));
}

// Shared by remove_group_members and delete_group, which each wrap it in their own transaction.
// Group names match after trimming spaces on both sides: the stored one with SQL trim, the
// argument with trimmed().
Status delete_group_memberships(Database& db, const QString& group, const QString& school) {
    return db.exec(QStringLiteral("DELETE FROM gma WHERE School = ? AND trim(group_name, ' ') = ?"),
                   {school.trimmed(), group.trimmed()});
}

// Reads the first column of the first row as an int. A query that returns no row yields 0, and a
// failed query passes its status through.
Result<int> count_of(Database& db, const QString& sql, const QVariantList& params) {
    auto rows = db.query(sql, params);
    if (!rows.ok()) return rows.status();
    return rows->isEmpty() ? 0 : rows->first().value(0).toInt();
}

// Maps rows selected as name, class_text, group_name by position; group_place and supervisor stay
// empty for the caller to fill. A missing column gives an empty string through
// QVariantList::value.
std::vector<GroupStore::PrintRow> to_print_rows(const QVector<QVariantList>& rows) {
    std::vector<GroupStore::PrintRow> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        GroupStore::PrintRow row;
        row.student_name = r.value(0).toString();
        row.class_text = r.value(1).toString();
        row.group_name = r.value(2).toString();
        out.push_back(row);
    }
    return out;
}

}  // namespace

const std::vector<KindInfo>& kinds() {
    // kind_info indexes this vector by the enum value, so the entries must stay in the order
    // Exams, Guidance, Clubs. Each entry follows the field order of KindInfo.
    static const std::vector<KindInfo> all{
        {GroupKind::Exams, QStringLiteral("Command14"), QStringLiteral(" الاختبارات"),
         QStringLiteral("gma1.mdb"), QStringLiteral("لجان الاختبارات"), QStringLiteral("gma5.rpt"),
         QStringLiteral("gma6.rpt"), QStringLiteral("لجنة الاختبار"),
         QStringLiteral("لجان الاختبارات")},
        {GroupKind::Guidance, QStringLiteral("Command15"), QStringLiteral("ارشاد"),
         QStringLiteral("gma2.mdb"), QStringLiteral("ارشـــــــاد"), QStringLiteral("gma3.rpt"),
         QStringLiteral("gma4.rpt"), QStringLiteral("مجموعة الارشاد"),
         QStringLiteral("مجموعات الارشاد")},
        {GroupKind::Clubs, QStringLiteral("Command13"), QStringLiteral("جمعيات"),
         QStringLiteral("gma3.mdb"), QStringLiteral("جمعيــــــات"), QStringLiteral("gma1.rpt"),
         QStringLiteral("gma2.rpt"), QStringLiteral("الجمعية"), QStringLiteral("الجمعيات")},
    };
    return all;
}

// Relies on kinds() holding one entry per enumerator, in declaration order.
const KindInfo& kind_info(GroupKind kind) { return kinds()[size_t(kind)]; }

// The buffer file comes first, then the three kind files. ensure_group_database recognises the
// buffer by this exact name, with case ignored.
QStringList group_database_names() {
    return {QStringLiteral("gma.mdb"), QStringLiteral("gma1.mdb"), QStringLiteral("gma2.mdb"),
            QStringLiteral("gma3.mdb")};
}

QString print_buffer_path() { return data_folder::path(QStringLiteral("GMA.mdb")); }
QString kind_database_path(GroupKind kind) { return data_folder::path(kind_info(kind).database); }
// Names resolve inside the GMA subfolder of the data folder; for example, gma5.rpt becomes
// GMA/gma5.rpt there.
QString report_path(const QString& file_name) {
    return data_folder::path(QStringLiteral("GMA/") + file_name);
}
QString cards_report_path() { return report_path(QStringLiteral("gma.rpt")); }

// The four columns of a group row; GroupStore::groups reads the first three by position.
QStringList bean_columns() {
    return {QStringLiteral("group_name"), QStringLiteral("group_place"),
            QStringLiteral("supervisor"), kSchool};
}
// Membership columns; name is the column that members and names_in_any_group return.
QStringList gma_columns() {
    return {QStringLiteral("name"), QStringLiteral("class_text"), QStringLiteral("group_name"),
            kSchool};
}
// Buffer columns, in the same order as PrintRow's fields and the INSERT in refill_print_buffer.
QStringList printreport_columns() {
    return {QStringLiteral("student_name"), QStringLiteral("class_text"),
            QStringLiteral("group_name"), QStringLiteral("group_place"),
            QStringLiteral("supervisor")};
}

Status ensure_group_database(const QString& file_name) {
    const QString path = data_folder::path(file_name);
    // Only gma.mdb, compared without case, counts as the print buffer and gets PRINTREPORT as
    // well.
    const bool buffer = file_name.compare(QStringLiteral("gma.mdb"), Qt::CaseInsensitive) == 0;
    // The table builder runs only when create_file makes the file. A failure is returned with the
    // file name in front of the reason.
    if (Status s = Database::create_file(
            path, [buffer](Database& db) { return create_tables(db, buffer); });
        !s.ok())
        return failed(file_name, s.error());
    auto db = Database::open(path);
    if (!db.ok()) return failed(file_name, db.error());
    // Both tables are checked in every file, old or new, so files made before the School column
    // existed get it. The first failure stops the loop.
    for (const QString& table : {QStringLiteral("gma"), QStringLiteral("bean")}) {
        if (Status s = add_school_column(**db, table); !s.ok()) return failed(file_name, s.error());
    }
    return {};
}

Status ensure_group_databases() {
    // Stops at the first file that fails, so the files after it are not checked.
    for (const QString& name : group_database_names()) {
        if (Status s = ensure_group_database(name); !s.ok()) return s;
    }
    return {};
}

// Example: grade " 3 " and class "2 " give "3-2". add_members stores this text as given, and
// rows_by_class trims the stored value before comparing.
QString class_text(const QString& grade, const QString& fasel) {
    return grade.trimmed() + QLatin1Char('-') + fasel.trimmed();
}

QString whole_school_entry() { return QStringLiteral("كل المدرسة"); }
QString every_class_entry() { return QStringLiteral("كل الفصول"); }

Result<QStringList> students_for(const QString& school, const QString& grade,
                                 const QString& fasel) {
    // The scope starts with the school alone, and the grade and class narrow it step by step.
    rosters::StudentScope scope{school};
    // If the whole-school entry is typed, the class box is ignored. Otherwise the grade applies,
    // and the class applies too unless it is the every-class entry. So a grade with the
    // every-class entry yields the whole grade.
    if (grade.trimmed() != whole_school_entry()) {
        scope.grade = grade;
        if (fasel.trimmed() != every_class_entry()) scope.fasel = fasel;
    }
    // Asks rosters for stored order with null names skipped.
    return rosters::student_names(scope, {rosters::Order::Stored, rosters::Nulls::Skip});
}

// ---------------------------------------------------------------- GroupStore

Result<GroupStore> GroupStore::open(const QString& path) {
    // A missing file fails here with a message naming the path, so this function never opens a
    // file that is not there. ensure_group_database is where files are made.
    if (!QFileInfo(path).isFile()) {
        return Result<GroupStore>::fail(QStringLiteral("الملف غير موجود: ") + isolate_path(path));
    }
    auto db = Database::open(path);
    if (!db.ok()) return db.status();
    // Copies of a GroupStore share the one Database through m_db.
    return GroupStore(std::move(*db));
}

Result<std::vector<Group>> GroupStore::groups(const QString& school) const {
    // The stored School is compared untrimmed against the trimmed argument. Each row becomes a
    // Group by position: name, place, supervisor, in rowid order.
    auto rows = m_db->query(
        QStringLiteral("SELECT group_name, group_place, supervisor FROM bean WHERE School = ? "
                       "ORDER BY rowid"),
        {school.trimmed()});
    if (!rows.ok()) return rows.status();
    std::vector<Group> out;
    for (const QVariantList& r : *rows) {
        out.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toString()});
    }
    return out;
}

Result<QStringList> GroupStore::members(const QString& school, const QString& group) const {
    // Stored group names are trimmed of spaces only, because trim is given ' ', so other blank
    // characters around a name stay part of it.
    auto rows = m_db->query(QStringLiteral("SELECT name FROM gma WHERE School = ? AND "
                                           "trim(group_name, ' ') = ? ORDER BY rowid"),
                            {school.trimmed(), group.trimmed()});
    if (!rows.ok()) return rows.status();
    QStringList out;
    for (const QVariantList& r : *rows) out << r.value(0).toString();
    return out;
}

Result<QSet<QString>> GroupStore::names_in_any_group() const {
    // Covers every school in the file; the window uses it to hide students who already belong to a
    // group of this kind. Null names are skipped, and names are kept as stored.
    auto rows = m_db->query(QStringLiteral("SELECT DISTINCT name FROM gma"));
    if (!rows.ok()) return rows.status();
    QSet<QString> out;
    for (const QVariantList& r : *rows) {
        if (!r.value(0).isNull()) out.insert(r.value(0).toString());
    }
    return out;
}

Status GroupStore::add_members(const QStringList& names, const QString& class_text,
                               const QString& group, const QString& school) {
    // Each insert returns on failure before the commit, so the commit is reached only when every
    // name was written. class_text is stored exactly as passed.
    Transaction t(*m_db);
    if (!t.begin_status().ok()) return t.begin_status();
    for (const QString& name : names) {
        const Status s =
            m_db->exec(QStringLiteral("INSERT INTO gma (name, class_text, group_name, School) "
                                      "VALUES (?, ?, ?, ?)"),
                       {name.trimmed(), class_text, group.trimmed(), school.trimmed()});
        if (!s.ok()) return s;
    }
    return t.commit();
}

Status GroupStore::remove_members(const QStringList& names, const QString& group,
                                  const QString& school) {
    Transaction t(*m_db);
    if (!t.begin_status().ok()) return t.begin_status();
    // One DELETE per name; a name that matches no row is not an error.
    for (const QString& name : names) {
        const Status s = m_db->exec(
            QStringLiteral("DELETE FROM gma WHERE School = ? AND trim(name, ' ') = ? AND "
                           "trim(group_name, ' ') = ?"),
            {school.trimmed(), name.trimmed(), group.trimmed()});
        if (!s.ok()) return s;
    }
    return t.commit();
}

Result<int> GroupStore::count_group_members(const QString& group, const QString& school) const {
    // DISTINCT over trimmed names counts a student once even when they have several rows in the
    // group: stored names "x" and "x " count as 1.
    return count_of(*m_db,
                    QStringLiteral("SELECT count(DISTINCT trim(name, ' ')) FROM gma WHERE "
                                   "School = ? AND trim(group_name, ' ') = ?"),
                    {school.trimmed(), group.trimmed()});
}

// Counts the same way over all of the school's memberships of this kind, in any group.
Result<int> GroupStore::count_all_members(const QString& school) const {
    return count_of(
        *m_db, QStringLiteral("SELECT count(DISTINCT trim(name, ' ')) FROM gma WHERE School = ?"),
        {school.trimmed()});
}

Status GroupStore::remove_group_members(const QString& group, const QString& school) {
    Transaction t(*m_db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s = delete_group_memberships(*m_db, group, school); !s.ok()) return s;
    return t.commit();
}

// Removes memberships only; the school's group rows in bean stay.
Status GroupStore::remove_all_members(const QString& school) {
    Transaction t(*m_db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s =
            m_db->exec(QStringLiteral("DELETE FROM gma WHERE School = ?"), {school.trimmed()});
        !s.ok())
        return s;
    return t.commit();
}

Result<bool> GroupStore::save_group(const Group& group, const QString& school) {
    // A blank name would make a group no list can show or choose.
    if (group.name.trimmed().isEmpty()) return false;
    // Finds the first row of that trimmed name for the school. When duplicates exist, only the
    // lowest rowid is updated.
    auto found = m_db->query(QStringLiteral("SELECT rowid FROM bean WHERE School = ? AND "
                                            "trim(group_name, ' ') = ? ORDER BY rowid LIMIT 1"),
                             {school.trimmed(), group.name.trimmed()});
    if (!found.ok()) return found.status();
    // Name, place and supervisor are written as typed, and only the school is trimmed. The update
    // uses the same four values with the found rowid appended as the fifth parameter.
    const QVariantList values{group.name, group.place, group.supervisor, school.trimmed()};
    Status s;
    if (!found->isEmpty()) {
        s = m_db->exec(QStringLiteral("UPDATE bean SET group_name = ?, group_place = ?, "
                                      "supervisor = ?, School = ? WHERE rowid = ?"),
                       values + QVariantList{found->first().value(0)});
    } else {
        s = m_db->exec(QStringLiteral("INSERT INTO bean (group_name, group_place, supervisor, "
                                      "School) VALUES (?, ?, ?, ?)"),
                       values);
    }
    if (!s.ok()) return s;
    // True means a row was written, either by the update or by the insert.
    return true;
}

Status GroupStore::delete_group(const QString& name, const QString& school) {
    // The group row and its memberships are deleted in one transaction, and either failure returns
    // before the commit.
    Transaction t(*m_db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s = m_db->exec(
            QStringLiteral("DELETE FROM bean WHERE School = ? AND trim(group_name, ' ') = ?"),
            {school.trimmed(), name.trimmed()});
        !s.ok())
        return s;
    if (Status s = delete_group_memberships(*m_db, name, school); !s.ok()) return s;
    return t.commit();
}

Result<std::vector<GroupStore::PrintRow>> GroupStore::rows_by_group(const QString& school,
                                                                    const QString& group) const {
    // Place and supervisor come from the group's first bean row, trimmed. Without a bean row they
    // stay empty, but the members are still listed.
    auto found = m_db->query(QStringLiteral("SELECT group_place, supervisor FROM bean WHERE "
                                            "School = ? AND trim(group_name, ' ') = ? "
                                            "ORDER BY rowid LIMIT 1"),
                             {school.trimmed(), group.trimmed()});
    if (!found.ok()) return found.status();
    QString place, supervisor;
    if (!found->isEmpty()) {
        place = found->first().value(0).toString().trimmed();
        supervisor = found->first().value(1).toString().trimmed();
    }
    auto rows = m_db->query(QStringLiteral("SELECT name, class_text, group_name FROM gma WHERE "
                                           "School = ? AND trim(group_name, ' ') = ? "
                                           "ORDER BY rowid"),
                            {school.trimmed(), group.trimmed()});
    if (!rows.ok()) return rows.status();
    std::vector<PrintRow> out = to_print_rows(*rows);
    // Each member row carries the group's place and supervisor, because PRINTREPORT keeps them on
    // every row.
    for (PrintRow& r : out) {
        r.group_place = place;
        r.supervisor = supervisor;
    }
    return out;
}

Result<std::vector<GroupStore::PrintRow>> GroupStore::rows_by_class(
    const QString& school, const QString& class_text) const {
    // Compares the trimmed stored class text with the trimmed argument. group_place and supervisor
    // stay empty for these rows.
    auto rows = m_db->query(QStringLiteral("SELECT name, class_text, group_name FROM gma WHERE "
                                           "School = ? AND trim(class_text, ' ') = ? "
                                           "ORDER BY rowid"),
                            {school.trimmed(), class_text.trimmed()});
    if (!rows.ok()) return rows.status();
    return to_print_rows(*rows);
}

Status refill_print_buffer(const std::vector<GroupStore::PrintRow>& rows) {
    const QString path = print_buffer_path();
    // The buffer file must already exist, because this function never creates it. A missing file
    // fails with its path in the message.
    if (!QFileInfo(path).isFile())
        return Status::fail(QStringLiteral("الملف غير موجود: ") + isolate_path(path));
    auto db = Database::open(path);
    if (!db.ok()) return db.status();
    Transaction t(**db);
    if (!t.begin_status().ok()) return t.begin_status();
    // The whole table is emptied first, so afterwards the buffer holds exactly these rows. An
    // empty vector leaves it empty.
    if (Status s = (*db)->exec(QStringLiteral("DELETE FROM PRINTREPORT")); !s.ok()) return s;
    for (const auto& r : rows) {
        const Status s = (*db)->exec(
            QStringLiteral("INSERT INTO PRINTREPORT (student_name, class_text, group_name, "
                           "group_place, supervisor) VALUES (?, ?, ?, ?, ?)"),
            {r.student_name, r.class_text, r.group_name, r.group_place, r.supervisor});
        if (!s.ok()) return s;
    }
    return t.commit();
}

Status print_groups(report::ReportControl& control, const GroupStore& store,
                    const GroupPrint& print) {
    // Cards read the same rows as a group list; only ClassList reads by class.
    auto rows = print.what == Printout::ClassList
                    ? store.rows_by_class(print.school, print.class_text)
                    : store.rows_by_group(print.school, print.group);
    if (!rows.ok()) return rows.status();
    // A buffer that could not be refilled would print the last lists again.
    if (Status filled = refill_print_buffer(*rows); !filled.ok()) return filled;
    const KindInfo& info = kind_info(print.kind);
    // GroupList and ClassList use the kind's own report, while Cards use gma.rpt for every kind.
    control.set_report_file_name(print.what == Printout::GroupList ? report_path(info.group_report)
                                 : print.what == Printout::ClassList
                                     ? report_path(info.class_report)
                                     : cards_report_path());
    control.use_own_data_files();
    // Data file 0 is the buffer and data file 1 is tevos.mdb, in the same order for all three
    // reports.
    control.set_data_files(0, print_buffer_path());
    control.set_data_files(1, data_folder::tevos_mdb());
    // Every row of the buffer in the report's own order, whatever ran on the control before.
    control.use_own_selection();
    control.use_own_order();
    control.set_grade_names(print.grade_names);
    control.set_window_state(report::WindowState::Maximized);
    (void)control.run();
    // Success here means the buffer was refilled and the run was started; the result of run is not
    // checked.
    return {};
}

// ---------------------------------------------------------------- Word

QString padded_group_title(const QString& group_text) {
    // Pads on the left with spaces up to 75 characters; because truncate is off, a longer text
    // comes back whole. Example: a 10-character name gets 65 spaces in front of it.
    return group_text.rightJustified(75, QLatin1Char(' '), /*truncate=*/false);
}

docx::Document build_member_document(const QString& school_name, const QString& group_text,
                                     const QStringList& members) {
    // Bold is switched on before any text, so the heading lines are bold too.
    docx::Document doc;
    doc.set_bold(true);
    // Inserts n empty paragraphs at the current position, giving the spacing between the heading
    // lines.
    auto paragraphs = [&doc](int n) {
        for (int i = 0; i < n; ++i) doc.insert_paragraph();
    };
    doc.insert_text(QStringLiteral("المملكة العربية السعودية"));
    paragraphs(1);
    doc.insert_text(QStringLiteral(" وزارة التربية والتعليم "));
    paragraphs(1);
    doc.insert_text(school_name);
    paragraphs(3);
    doc.insert_text(padded_group_title(group_text));
    paragraphs(2);
    // The table is added after moving to the end, below the heading.
    doc.collapse_to_end();

    // Row 1 holds the headers and member k goes in row k+1; rows and cells count from 1.
    docx::Table& table = doc.add_table(3, 2);
    table.apply_grid_format();
    table.set_bold(true);
    (void)table.set_cell_text(1, 1, QStringLiteral(" تسلسل"));
    (void)table.set_cell_text(1, 2, QStringLiteral(" اسم الطالب"));
    // Worked case: five members append rows at k = 2, 3 and 4, giving six rows, the header plus
    // five names. With one member or none nothing is appended, and the unused rows stay blank.
    const int n = int(members.size());
    for (int k = 1; k <= n; ++k) {
        // Three rows to start with: one more for every member after the second.
        if (k > 1 && k < n) table.append_row();
        (void)table.set_cell_text(k + 1, 1, QString::number(k));
        (void)table.set_cell_text(k + 1, 2, members[k - 1]);
    }
    (void)table.shade_row(1, 12632256);
    return doc;
}

}  // namespace tawlex::groups
