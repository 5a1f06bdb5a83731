#include "portal/followup/followup_data.h"

#include <QDate>
#include <QHash>

#include "hijri/arithmetic.h"
#include "platform/collation.h"
#include "platform/text_numbers.h"

namespace tawlex::followup {

namespace {

const QString kStudent = QStringLiteral("student");
const QString kPhone = QStringLiteral("phone");

// A part of one character (or none) gets a leading "0"; longer parts stand as they are.
QString pad_two(const QString& part) {
    return part.size() >= 2 ? part : QStringLiteral("0") + part;
}

// First column of every row, nulls left out.
Result<QStringList> first_column(const std::shared_ptr<Database>& db, const QString& sql,
                                 const QVariantList& params) {
    if (!db) return Result<QStringList>::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    auto rows = db->query(sql, params);
    if (!rows) return Result<QStringList>::fail(rows.error());
    QStringList out;
    for (const QVariantList& row : *rows) {
        if (!row.isEmpty() && !row.first().isNull()) out << row.first().toString();
    }
    return out;
}

TableQuery scope_query(const FilterChoice& c) {
    TableQuery q(kStudent);
    q.where_trimmed(QStringLiteral("school"), c.school.trimmed());
    if (c.grade != kWholeSchool) {
        q.where(QStringLiteral("safe"), c.grade.trimmed());
        if (c.fasel != kAllClasses) q.where(QStringLiteral("fasel"), c.fasel.trimmed());
    }
    // A number that begins with "2" is a resident's, whatever its length.
    if (c.non_saudi_only) q.where_prefix(QStringLiteral("number"), QStringLiteral("2"));
    return q;
}

// Expiry keys of the phone rows, the first row of each number.
Result<QHash<QString, double>> expiry_keys(const std::shared_ptr<Database>& db) {
    auto rows = db->query(QStringLiteral("SELECT number, fd, fm, fy FROM phone ORDER BY rowid"));
    if (!rows) return Result<QHash<QString, double>>::fail(rows.error());
    QHash<QString, double> keys;
    for (const QVariantList& row : *rows) {
        if (row.size() < 4 || row[0].isNull()) continue;
        const QString number = row[0].toString();
        if (keys.contains(number)) continue;
        keys.insert(number, date_key(row[1].toString(), row[2].toString(), row[3].toString()));
    }
    return keys;
}

}  // namespace

double date_key(const QString& day, const QString& month, const QString& year) {
    return leading_number(year + pad_two(month) + pad_two(day), Blanks::Skip);
}

Result<QStringList> school_grades(const std::shared_ptr<Database>& db, const QString& school) {
    auto grades =
        first_column(db, QStringLiteral("SELECT DISTINCT safe FROM student WHERE trim(school) = ?"),
                     {school.trimmed()});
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

bool class_order_possible(const FilterChoice& choice) {
    return choice.grade == kWholeSchool || choice.fasel == kAllClasses;
}

Result<FilterResult> run_list_filter(const std::shared_ptr<Database>& db,
                                     const FilterChoice& choice) {
    const bool test = choice.non_saudi_only && choice.compare;
    QHash<QString, double> keys;
    if (test) {
        auto k = expiry_keys(db);
        if (!k) return Result<FilterResult>::fail(k.error());
        keys = std::move(*k);
    }
    const double comparison = date_key(choice.comparison);
    // A missing phone row or expiry date reads as key 0, so it is listed.
    auto passes = [&](const RecordSet& rows) {
        return !test || comparison > keys.value(rows.text(QStringLiteral("number")), 0.0);
    };
    auto names = [&](TableQuery q) -> Result<QStringList> {
        auto rows = RecordSet::open(db, q);
        if (!rows) return Result<QStringList>::fail(rows.error());
        QStringList out;
        for (rows->move_first(); !rows->eof(); rows->move_next()) {
            if (passes(*rows)) out << rows->text(QStringLiteral("arbic_name"));
        }
        return out;
    };

    FilterResult result;
    TableQuery table_order = scope_query(choice);
    table_order.order({QStringLiteral("rowid")});
    auto list1 = names(table_order);
    if (!list1) return Result<FilterResult>::fail(list1.error());
    result.list1 = *list1;
    result.last_query = table_order;
    if (class_order_possible(choice)) {
        TableQuery by_class = scope_query(choice);
        by_class.order(
            choice.grade == kWholeSchool
                ? QStringList{QStringLiteral("safe"), QStringLiteral("fasel"), QStringLiteral("nm")}
                : QStringList{QStringLiteral("fasel"), QStringLiteral("nm")});
        auto list2 = names(by_class);
        if (!list2) return Result<FilterResult>::fail(list2.error());
        result.list2 = *list2;
        result.last_query = by_class;
    } else {
        result.list2 = result.list1;
    }
    sort_arabic(result.list1);
    return result;
}

Result<QHash<QString, StudentRef>> students_by_name(const std::shared_ptr<Database>& db,
                                                    const TableQuery& query) {
    auto rows = RecordSet::open(db, query);
    if (!rows) return Result<QHash<QString, StudentRef>>::fail(rows.error());
    QHash<QString, StudentRef> students;
    for (rows->move_first(); !rows->eof(); rows->move_next()) {
        students.insert(rows->text(QStringLiteral("arbic_name")),
                        {rows->text(QStringLiteral("number")), rows->text(QStringLiteral("safe")),
                         rows->text(QStringLiteral("fasel"))});
    }
    return students;
}

Result<std::optional<StudentRef>> find_student(const std::shared_ptr<Database>& db,
                                               const TableQuery& query, const QString& name) {
    auto students = students_by_name(db, query);
    if (!students) return Result<std::optional<StudentRef>>::fail(students.error());
    const auto it = students->constFind(name);
    if (it == students->constEnd()) return std::optional<StudentRef>();
    return std::optional<StudentRef>(*it);
}

Result<PhoneRecord> read_phone(const std::shared_ptr<Database>& db, const QString& number) {
    auto rows = RecordSet::open(db, TableQuery(kPhone)
                                        .where(QStringLiteral("number"), number)
                                        .order({QStringLiteral("rowid")}));
    if (!rows) return Result<PhoneRecord>::fail(rows.error());
    PhoneRecord record;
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
    if (rows->empty()) {
        rows->add_new();
        rows->set(0, number);
    } else {
        rows->move_first();
        rows->edit();
    }
    for (int k = 0; k < kStoredBoxes; ++k) {
        const QString& text = boxes[std::size_t(k)];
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
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < 1 || y > 9999) return std::nullopt;
    if (!QDate::isValid(int(y), int(m), int(d))) return std::nullopt;
    ArithmeticHijri out;
    out.text = hijri::gregorian_to_hijri_arithmetic(int(d), int(m), int(y));
    const QStringList parts = out.text.split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    out.triple = {pad_two(parts[2]), pad_two(parts[1]), parts[0]};
    return out;
}

}  // namespace tawlex::followup
