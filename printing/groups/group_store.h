#pragma once
// The student groups of a school: exam committees, guidance groups and clubs, each
// kind in its own database (gma1.mdb, gma2.mdb, gma3.mdb), and the print buffer
// PRINTREPORT of gma.mdb the group reports read. No widgets: the groups window
// calls these, and so do the tests.
//
// Groups and memberships of one school are the rows whose School equals the
// current school (trimmed). Group names are compared after trimming blanks,
// student names by exact text; every value is a bound parameter.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/database.h"
#include "platform/docx/docx_document.h"
#include "platform/report/report_control.h"
#include "platform/result.h"

namespace tawlex::groups {

enum class GroupKind { Exams, Guidance, Clubs };

struct KindInfo {
    GroupKind kind;
    QString button;        // control name of the kind button
    QString caption;       // its caption
    QString database;      // file in the data folder
    QString title;         // the three tab titles
    QString group_report;  // report by group, in the GMA folder
    QString class_report;  // report by class, in the GMA folder
    QString one_group;     // what one group of the kind is called, for questions
    QString all_groups;    // and all of them
};

const KindInfo& kind_info(GroupKind kind);
// Exams, Guidance, Clubs.
const std::vector<KindInfo>& kinds();

// The group databases in the order they are upgraded.
QStringList group_database_names();  // gma.mdb, gma1.mdb, gma2.mdb, gma3.mdb
QString print_buffer_path();         // gma.mdb in the data folder
QString kind_database_path(GroupKind kind);
// Full path of a report of the GMA folder (gma.rpt, gma1.rpt, ...).
QString report_path(const QString& file_name);
QString cards_report_path();  // gma.rpt

// Column order of the three tables (read and written by position).
QStringList bean_columns();
QStringList gma_columns();
QStringList printreport_columns();

// Creates a group database with its tables when the file is missing (never
// touching an existing file), then adds the text column School to gma and bean
// where it is missing. The error names the file.
Status ensure_group_database(const QString& file_name);
// All four, in order; stops at the first failure.
Status ensure_group_databases();

struct Group {
    QString name;
    QString place;
    QString supervisor;
};

// "grade-class" as memberships store it, both parts trimmed.
QString class_text(const QString& grade, const QString& fasel);

// The texts a user may type instead of a grade or a class.
QString whole_school_entry();  // كل المدرسة
QString every_class_entry();   // كل الفصول

// Student names (arbic_name) of the school: the whole school, a whole grade, or
// one class, as the typed grade and class texts say. Database order.
Result<QStringList> students_for(const QString& school, const QString& grade, const QString& fasel);

// One kind's database.
class GroupStore {
public:
    static Result<GroupStore> open(const QString& path);

    // The school's groups, in the database's order.
    Result<std::vector<Group>> groups(const QString& school) const;
    // Names of the school's memberships of a group, database order.
    Result<QStringList> members(const QString& school, const QString& group) const;
    // Every name that has a membership in this kind, in any school.
    Result<QSet<QString>> names_in_any_group() const;

    // One membership row per name (names trimmed), in one transaction.
    Status add_members(const QStringList& names, const QString& class_text, const QString& group,
                       const QString& school);
    // The school's memberships of one name (trimmed) in one group.
    Status remove_members(const QStringList& names, const QString& group, const QString& school);
    // How many students (distinct names) the school has in one group, or in any
    // group of this kind; asked before the two removals below.
    Result<int> count_group_members(const QString& group, const QString& school) const;
    Result<int> count_all_members(const QString& school) const;
    // Every membership of the school in one group, or in every group; one transaction each.
    Status remove_group_members(const QString& group, const QString& school);
    Status remove_all_members(const QString& school);

    // Updates the school's group of that (trimmed) name, or adds it. A blank name
    // neither adds a group nor changes one; the result says whether a row was written.
    Result<bool> save_group(const Group& group, const QString& school);
    // Deletes the school's group of that name and frees its members.
    Status delete_group(const QString& name, const QString& school);

    // The print buffer rows for one group or one class ("grade-class").
    struct PrintRow {
        QString student_name, class_text, group_name, group_place, supervisor;
    };
    Result<std::vector<PrintRow>> rows_by_group(const QString& school, const QString& group) const;
    Result<std::vector<PrintRow>> rows_by_class(const QString& school,
                                                const QString& class_text) const;

    Database& database() const { return *m_db; }

private:
    explicit GroupStore(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
    std::shared_ptr<Database> m_db;
};

// Empties PRINTREPORT of gma.mdb and writes the rows, in one transaction.
Status refill_print_buffer(const std::vector<GroupStore::PrintRow>& rows);

// What the groups window prints: the members of a group, the members of a class
// with their groups, or the cards of a group's members.
enum class Printout { GroupList, ClassList, Cards };
struct GroupPrint {
    GroupKind kind = GroupKind::Exams;
    Printout what = Printout::GroupList;
    QString school;
    QString group;            // group list and cards
    QString class_text;       // class list: "grade-class"
    QStringList grade_names;  // the stage's grades, for the reports' grade order
};
// Fills the print buffer with the rows of the printout and runs its report of the
// GMA folder on the buffer and tevos.mdb, at the control's destination. The error
// is the user's message; a failed run has shown its own.
Status print_groups(report::ReportControl& control, const GroupStore& store,
                    const GroupPrint& print);

// The member list of a group as a Word document: the ministry lines, the school,
// the group name padded to 75 characters, and a numbered table of the names.
docx::Document build_member_document(const QString& school_name, const QString& group_text,
                                     const QStringList& members);
// The group text as the document's heading: blanks before it up to 75 characters.
QString padded_group_title(const QString& group_text);

}  // namespace tawlex::groups
