/*
 * Turns the follow-up window's filter choices into bound SQL over the student table, and reads and
 * writes the phone rows of the data file. scope_query builds the WHERE clause with its parameters
 * in matching order, and scope_rows runs that scope under a chosen column list and ordering.
 * run_list_filter, find_student and students_by_name share one scope, so a name listed by a filter
 * run is looked up again under the same conditions. read_phone and save_phone both take the
 * number's phone rows in rowid order and work on the first one. Database failures come back as a
 * failed Result or Status.
 */
#include "portal/followup/followup_data.h"

#include <QDate>
#include <QHash>

#include "hijri/arithmetic.h"
#include "platform/collation.h"
#include "platform/text_numbers.h"

namespace tawlex::followup {

namespace {

const QString kPhone = QStringLiteral("phone");

// A part of one character (or none) gets a leading "0"; longer parts stand as they are.
QString pad_two(const QString& part) {
    // Used for day and month only, so a one-character day or month takes two places: "9" becomes
    // "09", "12" is kept, and "" becomes only "0".
    return part.size() >= 2 ? part : QStringLiteral("0") + part;
}

// First column of every row, nulls left out.
Result<QStringList> first_column(const std::shared_ptr<Database>& db, const QString& sql,
                                 const QVariantList& params) {
    // A null database pointer fails at once with the message, without querying.
    if (!db) return Result<QStringList>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    auto rows = db->query(sql, params);
    if (!rows) return Result<QStringList>::fail(rows.error());
    QStringList out;
    for (const QVariantList& row : *rows) {
        // Rows with no columns and rows whose first value is NULL are skipped, so a NULL grade or
        // class never becomes a list entry.
        if (!row.isEmpty() && !row.first().isNull()) out << row.first().toString();
    }
    return out;
}

// Clauses are added in the same order as their parameters, which keeps the positional ? marks
// bound right. Example: grade "1", class kAllClasses, non-Saudi on gives "trim(s.school) = ? AND
// s.safe = ? AND s.number LIKE ?" with the parameters school, "1", "2%".
ScopeQuery scope_query(const FilterChoice& c, const QString& order_by) {
    ScopeQuery q;
    QStringList where{QStringLiteral("trim(s.school) = ?")};
    q.params << c.school.trimmed();
    if (c.grade != kWholeSchool) {
        where << QStringLiteral("s.safe = ?");
        q.params << c.grade.trimmed();
        if (c.fasel != kAllClasses) {
            where << QStringLiteral("s.fasel = ?");
            q.params << c.fasel.trimmed();
        }
    }
    // A number that begins with "2" is a resident's, whatever its length.
    if (c.non_saudi_only) {
        where << QStringLiteral("s.number LIKE ?");
        q.params << QStringLiteral("2%");
    }
    q.where = where.join(QStringLiteral(" AND "));
    q.order_by = order_by;
    return q;
}

// The rows of `from` (student s, and what is joined to it) in the scope, in the
// query's order.
Result<QVector<QVariantList>> scope_rows(const std::shared_ptr<Database>& db, const QString& from,
                                         const ScopeQuery& q, const QString& extra_where = {},
                                         const QVariantList& extra_params = {}) {
    if (!db)
        return Result<QVector<QVariantList>>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    // The extra clause is pasted straight after the scope's WHERE, so it must bring its own
    // connective (" AND ..."). Its parameters follow the scope's, in the order the ? marks appear.
    return db->query(QStringLiteral("SELECT %1 WHERE %2%3 ORDER BY %4")
                         .arg(from, q.where, extra_where, q.order_by),
                     q.params + extra_params);
}

}  // namespace

double date_key(const QString& day, const QString& month, const QString& year) {
    // Example: day "17", month "9", year "1445" join to "14450917". Because the year comes first,
    // comparing keys as numbers compares the dates as long as the years have the same number of
    // digits.
    return leading_number(year + pad_two(month) + pad_two(day), Blanks::Skip);
}

Result<QStringList> school_grades(const std::shared_ptr<Database>& db, const QString& school) {
    auto grades =
        first_column(db, QStringLiteral("SELECT DISTINCT safe FROM student WHERE trim(school) = ?"),
                     {school.trimmed()});
    // Only a successful list is sorted; a failure passes straight through.
    if (grades) sort_arabic(*grades);
    return grades;
}

Result<QStringList> grade_classes(const std::shared_ptr<Database>& db, const QString& school,
                                  const QString& grade) {
    return first_column(
        db,
        QStringLiteral("SELECT DISTINCT fasel FROM student WHERE safe = ? AND trim(school) = ?"),
        {grade.trimmed(), school.trimmed()});
}

// With the whole school the class text is never looked at; within a grade, only the all-classes
// entry gives a class order.
bool class_order_possible(const FilterChoice& choice) {
    return choice.grade == kWholeSchool || choice.fasel == kAllClasses;
}

Result<FilterResult> run_list_filter(const std::shared_ptr<Database>& db,
                                     const FilterChoice& choice) {
    // The test needs both checkboxes: compare on without non-Saudi only lists every name.
    const bool test = choice.non_saudi_only && choice.compare;
    // Computed once for all rows. An empty comparison date gives key 0, so a student with no phone
    // row, also key 0, fails the test, since 0 > 0 is false.
    const double comparison = date_key(choice.comparison);
    // With the test, each name comes with the expiry of the first phone row of its
    // number; a student without one has none (key 0), so is listed.
    const QString from =
        test ? QStringLiteral(
                   "s.arbic_name, p.fd, p.fm, p.fy FROM student s LEFT JOIN "
                   "(SELECT number, fd, fm, fy, min(rowid) FROM phone GROUP BY number) p "
                   "ON p.number = ifnull(s.number, '')")
             : QStringLiteral("s.arbic_name FROM student s");
    // Runs one ordering of the scope and keeps row[0], the name. Under the test the row also
    // carries the phone row's fd, fm and fy as row[1] to row[3]. A failed query fails the whole
    // filter.
    auto names = [&](const ScopeQuery& q) -> Result<QStringList> {
        auto rows = scope_rows(db, from, q);
        if (!rows) return Result<QStringList>::fail(rows.error());
        QStringList out;
        for (const QVariantList& row : *rows) {
            // A name is kept only when its expiry key lies strictly below the comparison. With
            // comparison 14450917, an expiry of 14451001 drops the name and 14450916 keeps it.
            if (test &&
                !(comparison > date_key(row[1].toString(), row[2].toString(), row[3].toString())))
                continue;
            out << row[0].toString();
        }
        return out;
    };

    FilterResult result;
    // list1 is read in rowid order first and sorted at the end.
    const ScopeQuery table_order = scope_query(choice, QStringLiteral("s.rowid"));
    auto list1 = names(table_order);
    if (!list1) return Result<FilterResult>::fail(list1.error());
    result.list1 = *list1;
    result.last_query = table_order;
    // The second read differs only in ORDER BY, so both lists hold the same names. last_query then
    // carries the class order, and find_student's last row is taken in that order.
    if (class_order_possible(choice)) {
        // For the whole school the order is grade, class, nm; within one grade it is class, nm.
        const ScopeQuery by_class = scope_query(
            choice, choice.grade == kWholeSchool ? QStringLiteral("s.safe, s.fasel, s.nm")
                                                 : QStringLiteral("s.fasel, s.nm"));
        auto list2 = names(by_class);
        if (!list2) return Result<FilterResult>::fail(list2.error());
        result.list2 = *list2;
        result.last_query = by_class;
    } else {
        // Copied before the sort below, so with a single class the print list keeps table order.
        result.list2 = result.list1;
    }
    // Sorted last, so only list1 is put in Arabic order.
    sort_arabic(result.list1);
    return result;
}

namespace {

// The column order matters: the name stays at position 0, and student_ref reads number, safe and
// fasel from positions 1 to 3.
const QString kStudentRef =
    QStringLiteral("s.arbic_name, s.number, s.safe, s.fasel FROM student s");

StudentRef student_ref(const QVariantList& row) {
    return {row[1].toString(), row[2].toString(), row[3].toString()};
}

}  // namespace

Result<QHash<QString, StudentRef>> students_by_name(const std::shared_ptr<Database>& db,
                                                    const ScopeQuery& query) {
    auto rows = scope_rows(db, kStudentRef, query);
    if (!rows) return Result<QHash<QString, StudentRef>>::fail(rows.error());
    QHash<QString, StudentRef> students;
    // A name found in more than one row keeps the last row's data, because insert replaces. This
    // matches find_student, which also takes the last row.
    for (const QVariantList& row : *rows) students.insert(row[0].toString(), student_ref(row));
    return students;
}

Result<std::optional<StudentRef>> find_student(const std::shared_ptr<Database>& db,
                                               const ScopeQuery& query, const QString& name) {
    // The name's rows only, not the whole scope.
    auto rows = scope_rows(db, kStudentRef, query, QStringLiteral(" AND s.arbic_name = ?"), {name});
    if (!rows) return Result<std::optional<StudentRef>>::fail(rows.error());
    // No row for the name gives an empty optional; this counts as a success, not an error.
    if (rows->isEmpty()) return std::optional<StudentRef>();
    return std::optional<StudentRef>(student_ref(rows->last()));
}

// Column 0 of the phone row is the number. Boxes 0 to 10 are read by position from columns 1 to
// 11, and the nationality is read by its column name.
Result<PhoneRecord> read_phone(const std::shared_ptr<Database>& db, const QString& number) {
    auto rows = RecordSet::open(db, TableQuery(kPhone)
                                        .where(QStringLiteral("number"), number)
                                        .order({QStringLiteral("rowid")}));
    if (!rows) return Result<PhoneRecord>::fail(rows.error());
    PhoneRecord record;
    // With no row, found stays false and every box stays empty.
    if (rows->empty()) return record;
    rows->move_first();
    record.found = true;
    record.ginseah = rows->text(QStringLiteral("ginseah"));
    for (int k = 0; k < kStoredBoxes; ++k) record.boxes[std::size_t(k)] = rows->text(k + 1);
    return record;
}

Status save_phone(const std::shared_ptr<Database>& db, const QString& number,
                  const RecordBoxes& boxes) {
    auto rows = RecordSet::open(db, TableQuery(kPhone)
                                        .where(QStringLiteral("number"), number)
                                        .order({QStringLiteral("rowid")}));
    if (!rows) return rows.status();
    // A new row gets the number in column 0. Otherwise the first existing row is put in edit mode,
    // and later rows of the same number are left untouched.
    if (rows->empty()) {
        rows->add_new();
        rows->set(0, number);
    } else {
        rows->move_first();
        rows->edit();
    }
    for (int k = 0; k < kStoredBoxes; ++k) {
        const QString& text = boxes[std::size_t(k)];
        // An empty box is stored as NULL, not as an empty string.
        rows->set(k + 1, text.isEmpty() ? QVariant() : QVariant(text));
    }
    // The export to the portal picks up the rows marked here.
    rows->set(QStringLiteral("Change"), 1);
    return rows->update();
}

std::optional<ArithmeticHijri> gregorian_boxes_to_hijri(const QString& day, const QString& month,
                                                        const QString& year) {
    const double d = leading_number(day, Blanks::Skip), m = leading_number(month, Blanks::Skip),
                 y = leading_number(year, Blanks::Skip);
    // These bounds are checked before the casts, so the values passed on fit an int and the year
    // lies between 1 and 9999.
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < 1 || y > 9999) return std::nullopt;
    // Rejects a day past the month's end, such as day 31 with month 4.
    if (!QDate::isValid(int(y), int(m), int(d))) return std::nullopt;
    ArithmeticHijri out;
    out.text = hijri::gregorian_to_hijri_arithmetic(int(d), int(m), int(y));
    // The converter's text is year/month/day; any text that does not split into three parts counts
    // as no date.
    const QStringList parts = out.text.split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    // Example: a text "1445/3/7" gives day "07", month "03" and year "1445"; the year is not
    // padded.
    out.triple = {pad_two(parts[2]), pad_two(parts[1]), parts[0]};
    return out;
}

}  // namespace tawlex::followup
