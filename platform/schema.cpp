/*
 * Builds the empty tables of the two database files and brings an older table up to date with a
 * School column. Column lists are written as "name" or "name TYPE"; create_table turns each entry
 * into a quoted column definition, defaulting to TEXT, and create_all creates a whole list of
 * tables inside one transaction that is committed only after every table was created.
 * ensure_databases hands each file's table builder to Database::create_file. add_school_column
 * opens a file, reads a table's columns and adds School only when no column already has that name,
 * starting every failure message with the same cannot-start text.
 */
#include "schema.h"

#include "column_captions.h"
#include "data_folder.h"
#include "platform/bidi_text.h"

namespace tawlex::schema {
namespace {

// Each entry is split at its last blank, and the part after it counts as a type only when it is
// INTEGER, REAL or TEXT. For example, "nm INTEGER" has its blank at 2, so the column is the quoted
// "nm" with type INTEGER. "رقم السجل المدني" ends in a word that is not a type, so the whole
// entry, blanks included, becomes one quoted TEXT column name.
Status create_table(Database& db, const QString& table, const QStringList& columns) {
    QStringList defs;
    for (const QString& c : columns) {
        // "name TYPE": a type follows the last blank only when it is one we give.
        static const QStringList types = {QStringLiteral("INTEGER"), QStringLiteral("REAL"),
                                          QStringLiteral("TEXT")};
        // Requiring blank > 0 means an entry that starts with its only blank keeps that blank in
        // its name instead of having an empty name.
        const int blank = c.lastIndexOf(QLatin1Char(' '));
        const QString type = blank > 0 ? c.mid(blank + 1) : QString();
        if (types.contains(type)) {
            defs << Database::quote_identifier(c.left(blank)) + QLatin1Char(' ') + type;
        } else {
            defs << Database::quote_identifier(c) + QStringLiteral(" TEXT");
        }
    }
    // IF NOT EXISTS leaves a table that is already there as it is, so its columns are not compared
    // with the list or changed.
    return db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                       .arg(Database::quote_identifier(table), defs.join(QStringLiteral(", "))));
}

// The first table that fails ends the loop and its status is returned without commit being
// reached; a begin that fails is returned before any table is tried.
Status create_all(Database& db, const QVector<QPair<QString, QStringList>>& tables) {
    Transaction t(db);
    if (!t.begin_status().ok()) return t.begin_status();
    for (const auto& [name, columns] : tables) {
        if (Status s = create_table(db, name, columns); !s.ok()) return s;
    }
    return t.commit();
}

}  // namespace

// None of these names carries a type, so every info column is created as TEXT, including the
// salary ones.
QStringList info_columns() {
    return {
        QStringLiteral("sn"),
        QStringLiteral("رقم السجل المدني"),
        QStringLiteral("الاسم"),
        QStringLiteral("عام القيد"),
        QStringLiteral("سنوات الخدمة"),
        QStringLiteral("رقم الوظيفة"),
        QStringLiteral("درجة الموظف"),
        QStringLiteral("مستوي الموظف"),
        QStringLiteral("تاريخ المباشرة في الوزارة"),
        QStringLiteral("تاريخ المباشرة في الحكومة"),
        QStringLiteral("تاريخ المباشرة في المنطقة"),
        QStringLiteral("تاريخ المباشرة في المدرسة"),
        QStringLiteral("مسمي الوظيفة"),
        QStringLiteral("نوع الوظيفة"),
        QStringLiteral("حالة القيد"),
        QStringLiteral("مستوي التعليم"),
        QStringLiteral("ملاك المدرسة"),
        QStringLiteral("يدرس"),
        QStringLiteral("معلم جديد"),
        QStringLiteral("تاريخ الميلاد"),
        QStringLiteral("تاريخ الهوية"),
        QStringLiteral("رقم الجوال"),
        QStringLiteral("رقم الهاتف 1"),
        QStringLiteral("رقم الهاتف 2"),
        QStringLiteral("البريد الالكتروني"),
        QStringLiteral("مجال التدريس"),
        QStringLiteral("التخصص"),
        QStringLiteral("الجنسية"),
        QStringLiteral("تاريخ انتهاء الاقامة"),
        QStringLiteral("الراتب الاساسي"),
        QStringLiteral("بدل النقل"),
        QStringLiteral("المجموع"),
        QStringLiteral("التقاعد"),
        QStringLiteral("الصافي"),
    };
}

QStringList working_table_columns() {
    // Named by the captions of the columns they are copied from; the two dates are
    // joined from three columns each.
    const auto& sources = working_table_sources();
    // Besides "nm", the result keeps the source order, except that the last source's caption is
    // moved after the two joined dates. With sources A, B and C, for example, the columns are nm,
    // A, B, the two dates, then C.
    QStringList columns{QStringLiteral("nm")};
    for (size_t i = 0; i + 1 < sources.size(); ++i) columns << sources[i].caption;
    columns << QStringLiteral("تاريخ الميلاد") << QStringLiteral("تاريخ انتهاء الاقامة")
            << sources.back().caption;
    return columns;
}

Status create_tevos_tables(Database& db) {
    // Only "nm INTEGER" and "Change INTEGER" name a type here; every other column of these tables
    // is TEXT.
    return create_all(db, {
        {QStringLiteral("student"),
         {"arbic_name", "english_name", "number", "nzam", "safe", "qesm", "fasel",
          "enrol_status", "nm INTEGER", "school"}},
        {QStringLiteral("phone"),
         {"number", "gwal", "phone1", "phone2", "relative_name", "relative_phone", "sd", "sm",
          "sy", "fd", "fm", "fy", "ginseah", "Change INTEGER"}},
        {QStringLiteral("تنسيق"),
         {QStringLiteral("اسم المدرسة"), QStringLiteral("العام الدراسي"), QStringLiteral("المدير"),
          QStringLiteral("ملاحظات"), QStringLiteral("ألمرشد")}},
    });
}

Status create_tevos2_tables(Database& db) {
    QStringList working = working_table_columns();
    // The first working column is given its INTEGER type only here. working_table_columns keeps
    // the bare name, because callers look columns up by that name.
    working[0] = QStringLiteral("nm INTEGER");
    return create_all(db, {
        {QStringLiteral("tech"),
         {QStringLiteral("sn"), QStringLiteral("name"), QStringLiteral("gwall"),
          QStringLiteral("حالة التوظيف"), QStringLiteral("العمل الحالي"),
          QStringLiteral("مجال التدريس"), QStringLiteral("التخصص"), QStringLiteral("المستوي"),
          QStringLiteral("الدرجة"), QStringLiteral("school")}},
        {QStringLiteral("info"), info_columns()},
        {QStringLiteral("moh"),
         {QStringLiteral("sn"), QStringLiteral("التخصص"), QStringLiteral("المؤهل"),
          QStringLiteral("الجامعة/الكلية/المعهد"), QStringLiteral("الدولة"),
          QStringLiteral("التقدير العام"), QStringLiteral("عام التخرج"),
          QStringLiteral("فصل التخرج"), QStringLiteral("المعدل التراكمي"),
          QStringLiteral("التخصص الأصلي"), QStringLiteral("المعدل (رقماً)")}},
        {QStringLiteral("SOLLAM"),
         {"sefah REAL", "martaba REAL", "daragah REAL", "rateb", "nagel", "magm1", "tgaod",
          "safi"}},
        {QStringLiteral("student"), working},
    });
}

// tevos.mdb is created first; if that fails, tevos2.mdb is not tried.
Status ensure_databases() {
    if (Status s = Database::create_file(data_folder::tevos_mdb(), &create_tevos_tables); !s.ok())
        return s;
    return Database::create_file(data_folder::tevos2_mdb(), &create_tevos2_tables);
}

Status add_school_column(const QString& path, const QString& table) {
    // The isolated form of the path is used only inside the messages.
    const QString file = isolate_path(path);
    const QString cannot_start = QStringLiteral("لا يمكن تشغيل البرنامج: ");
    auto db = Database::open(path);
    if (!db.ok()) return Status::fail(cannot_start + db.error(), db.kind());
    // A read that fails (a busy or damaged file) is that failure, not a missing table.
    auto columns = (*db)->table_columns(table);
    if (!columns.ok()) return Status::fail(cannot_start + columns.error(), columns.kind());
    // An empty column list is read as the table not existing in the file.
    if (columns->isEmpty()) {
        return Status::fail(
            cannot_start + QStringLiteral("الجدول %1 غير موجود في قاعدة البيانات %2")
                               .arg(isolate(table), file),
            FailureKind::NotFound);
    }
    for (const QString& column : *columns) {
        // Column names are compared without regard to case, as the engine does.
        if (column.compare(QLatin1String("School"), Qt::CaseInsensitive) == 0) return {};
    }
    // This writes to the file only when the loop above found no School column in any letter case,
    // so calling again on an updated table is a no-op that returns success.
    Status added = (*db)->add_text_column(table, QStringLiteral("School"), 255, true);
    if (!added.ok()) {
        return Status::fail(cannot_start +
                                QStringLiteral("تعذر تحديث الجدول %1 في قاعدة البيانات %2\n")
                                    .arg(isolate(table), file) +
                                added.error(),
                            added.kind());
    }
    return {};
}

}  // namespace tawlex::schema
