/*
 * Manages the skills database file: creates it with four tables and sample rows when it is
 * missing, opens it, and reads grades and subjects by column position for the evaluation window.
 * Values read back go through numeric_value, so numbers stored as text still compare. Printing
 * rebuilds the `max` table from one subject's skills inside a transaction. It then sets the report
 * control to use the report's own data files, selection and order and runs it. wait_elapsed takes
 * its clock and its pump as arguments, so the pause before a report can be driven by a test clock.
 */
#include "printing/evaluation/skills_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/text_numbers.h"

namespace tawlex::evaluation {

namespace {

Status create_tables(Database& db) {
    static const char* const statements[] = {
        "CREATE TABLE st_sofoof (alsaf INTEGER, fsolcount INTEGER, safname TEXT)",
        "CREATE TABLE mw_mawaddata (alsaf INTEGER, madnum INTEGER, madname TEXT)",
        "CREATE TABLE mad_mhar (alsaf INTEGER, madnum INTEGER, MahType INTEGER, mhname TEXT, "
        "mhmust TEXT, mhnum INTEGER)",
        "CREATE TABLE \"max\" (safname TEXT, madname TEXT, mhname TEXT, mhmust TEXT, mhnum "
        "INTEGER, "
        "mhtype_name TEXT)",
    };
    // Statements run in order and the first failure is returned, leaving the rest unrun;
    // build_file then does not commit.
    for (const char* sql : statements) {
        if (Status s = db.exec(QString::fromUtf8(sql)); !s.ok()) return s;
    }
    return {};
}

// A few made-up grades, subjects and skills for a new installation; the school
// replaces them with its own.
Status add_samples(Database& db) {
    static const char* const grades[] = {
        "الأول الابتدائي",  "الثاني الابتدائي", "الثالث الابتدائي",
        "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي",
        "الأول المتوسط",    "الثاني المتوسط",   "الثالث المتوسط",
    };
    struct SampleSubject {
        const char* name;
        std::initializer_list<const char*> skills;
    };
    static const SampleSubject subjects[] = {
        {"القرآن الكريم",
         {"يقرأ السورة المقررة قراءة صحيحة", "يحفظ السورة المقررة", "يطبق أحكام التجويد المقررة"}},
        {"لغتي",
         {"يقرأ النص قراءة جهرية سليمة", "يكتب الكلمات كتابة صحيحة", "يفهم المقروء ويجيب عن أسئلته",
          "يعبر شفهياً عن فكرة بجمل تامة"}},
        {"الرياضيات",
         {"يقرأ الأعداد ويكتبها", "يجمع الأعداد ويطرحها", "يحل مسائل لفظية",
          "يقيس الأطوال بوحدات مناسبة"}},
        {"العلوم", {"يلاحظ الظواهر ويصفها", "يصنف الكائنات الحية", "ينفذ تجربة بسيطة بأمان"}},
    };
    int grade_no = 0;
    // Grades are numbered 1 to 9 in list order, each with one class (fsolcount 1), so
    // read_grade_names offers every one of them.
    for (const char* grade : grades) {
        ++grade_no;
        Status s = db.exec(QStringLiteral("INSERT INTO st_sofoof VALUES (?, ?, ?)"),
                           {grade_no, 1, QString::fromUtf8(grade)});
        if (!s.ok()) return s;
        int subject_no = 0;
        for (const SampleSubject& subject : subjects) {
            // Subject numbers restart at 1 for each grade, so a subject is known by its grade and
            // number together: the sample grade 3 has subjects 1 to 4.
            ++subject_no;
            s = db.exec(QStringLiteral("INSERT INTO mw_mawaddata VALUES (?, ?, ?)"),
                        {grade_no, subject_no, QString::fromUtf8(subject.name)});
            if (!s.ok()) return s;
            int skill_no = 0;
            for (const char* skill : subject.skills) {
                ++skill_no;
                // The first two skills of each subject get the first level text and the rest the
                // second; MahType is 1 for all of them.
                const char* level = skill_no <= 2 ? "أساسية" : "متقدمة";
                s = db.exec(QStringLiteral("INSERT INTO mad_mhar VALUES (?, ?, ?, ?, ?, ?)"),
                            {grade_no, subject_no, 1, QString::fromUtf8(skill),
                             QString::fromUtf8(level), skill_no});
                if (!s.ok()) return s;
            }
        }
    }
    return {};
}

Status build_file(Database& db) {
    // Tables and samples are written in one transaction; a failure returns before commit.
    Transaction t(db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s = create_tables(db); !s.ok()) return s;
    if (Status s = add_samples(db); !s.ok()) return s;
    return t.commit();
}

}  // namespace

QString mharah_path() { return data_folder::path(QStringLiteral("dox/mharah.mdb")); }
QString report_path() { return data_folder::path(QStringLiteral("dox/123.rpt")); }

Status ensure_mharah_database() {
    const QString path = mharah_path();
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is made first, so a data folder without dox still gets the file.
    if (!QDir().mkpath(folder)) return Status::fail(QStringLiteral("تعذر إنشاء المجلد ") + isolate_path(folder));
    return Database::create_file(path, &build_file);
}

Result<std::shared_ptr<Database>> open_mharah() {
    const QString path = mharah_path();
    // A missing file is reported here with its path instead of being passed to Database::open.
    if (!QFileInfo(path).isFile()) {
        return Result<std::shared_ptr<Database>>::fail(QStringLiteral("ملف المهارات غير موجود\n") +
                                                       isolate_path(path));
    }
    return Database::open(path);
}

qint64 numeric_value(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return value.toLongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            // Doubles are truncated toward zero: 3.9 gives 3 and -3.9 gives -3.
            return qint64(value.toDouble());
        default:
            break;
    }
    // Text and every other type go through leading_integer.
    return leading_integer(value.toString());
}

Result<GradeNames> read_grade_names(Database& db) {
    auto rows =
        db.query(QStringLiteral("SELECT alsaf, fsolcount, safname FROM st_sofoof "
                                "ORDER BY rowid"));
    if (!rows.ok()) return rows.status();
    GradeNames names;
    for (const QVariantList& row : *rows) {
        const qint64 number = numeric_value(row.value(0));
        // Numbers outside 1 to 50 are skipped, including 0 from text with no leading digits.
        if (number < 1 || number > kMaxGradeNumber) continue;
        // Rows are read in rowid order, so a later row with the same number overwrites an earlier
        // one.
        names[int(number)] =
            numeric_value(row.value(1)) != 0 ? row.value(2).toString().trimmed() : QString();
    }
    return names;
}

QStringList offered_grades(const GradeNames& names) {
    QStringList out;
    // std::map iterates by ascending key, which gives the list its number order.
    for (const auto& [number, name] : names) {
        if (!name.isEmpty()) out << name;
    }
    return out;
}

std::optional<int> grade_number(const GradeNames& names, const QString& text) {
    const QString wanted = text.trimmed();
    std::optional<int> found;
    for (const auto& [number, name] : names) {
        if (!name.isEmpty() && name == wanted) found = number;  // ascending: the last is highest
    }
    return found;
}

Result<QVector<Subject>> read_subjects(Database& db, int grade_no) {
    // By position: 0 grade, 1 subject number, 2 subject name.
    auto rows = db.query(QStringLiteral("SELECT * FROM mw_mawaddata ORDER BY rowid"));
    if (!rows.ok()) return rows.status();
    QVector<Subject> subjects;
    for (const QVariantList& row : *rows) {
        // Rows with fewer than three columns are skipped, so the positional reads below stay in
        // range.
        if (row.size() < 3 || numeric_value(row[0]) != grade_no) continue;
        subjects.push_back({numeric_value(row[1]), row[2].toString()});
    }
    return subjects;
}

Result<int> fill_report_input(Database& db, int grade_no, qint64 subject_no,
                              const QString& grade_text, const QString& subject_text) {
    // The first five columns of max are written under their actual names, taken by position, so
    // column names other than those created here still work.
    const auto columns = db.table_columns(QStringLiteral("max"));
    if (!columns.ok()) return columns.status();
    // Fewer than five columns, including none when the table is absent, is reported as the table
    // missing.
    if (columns->size() < 5)
        return Result<int>::fail(QStringLiteral("الجدول max غير موجود في ملف المهارات"));
    auto skills = db.query(QStringLiteral("SELECT mhname, mhmust, mhnum FROM mad_mhar "
                                          "WHERE alsaf = ? AND madnum = ? ORDER BY rowid"),
                           {grade_no, subject_no});
    if (!skills.ok()) return skills.status();

    QStringList targets;
    // quote_identifier is applied because the names are spliced into the statement text.
    for (int i = 0; i < 5; ++i) targets << Database::quote_identifier((*columns)[i]);
    const QString insert = QStringLiteral("INSERT INTO \"max\" (%1) VALUES (?, ?, ?, ?, ?)")
                               .arg(targets.join(QStringLiteral(", ")));

    Transaction t(db);
    if (!t.begin_status().ok()) return t.begin_status();
    if (Status s = db.exec(QStringLiteral("DELETE FROM \"max\"")); !s.ok()) return s;
    for (const QVariantList& skill : *skills) {
        // skill[0] to skill[2] are mhname, mhmust and mhnum in the SELECT's order; a sixth column
        // gets no value.
        Status s = db.exec(insert, {grade_text, subject_text, skill[0], skill[1], skill[2]});
        if (!s.ok()) return s;
    }
    if (Status s = t.commit(); !s.ok()) return s;
    // Zero skills still succeeds, leaving max empty, and returns 0.
    return int(skills->size());
}

Status print_sheet(report::ReportControl& control, const SheetPrint& sheet) {
    const QString report_file = report_path();
    // Checked before anything is written, so a missing report leaves max as it was.
    if (!QFileInfo(report_file).isFile()) {
        return Status::fail(QStringLiteral("ملف التقرير غير موجود\n") + isolate_path(report_file));
    }
    // Without a subject there are no skills to print; an empty sheet would only
    // look like a finished one.
    if (!sheet.subject_no)
        return Status::fail(QStringLiteral("لا توجد مواد لهذا الصف في ملف المهارات"));
    {
        // The braces end this scope's hold on the database handle before the pause and the run.
        auto db = open_mharah();
        if (!db.ok()) return db.status();
        auto filled = fill_report_input(**db, sheet.grade_no, *sheet.subject_no, sheet.grade_text,
                                        sheet.subject_text);
        if (!filled.ok())
            return Status::fail(QStringLiteral("تعذر تجهيز بيانات التقرير\n") + filled.error());
    }
    // A short pause before the run, with the windows kept responsive.
    wait_elapsed(500);
    // The sheet lists every row of `max` in table order, whatever ran on the control before.
    control.set_report_file_name(report_file);
    control.use_own_data_files();
    control.use_own_selection();
    control.use_own_order();
    // Only the destination depends on the sheet; every other setting is the same for each run.
    control.set_destination(sheet.to_printer ? report::Destination::Printer
                                             : report::Destination::Window);
    control.set_window_state(report::WindowState::Maximized);
    control.run();
    return {};
}

void wait_elapsed(qint64 ms, const std::function<qint64()>& now_ms,
                  const std::function<void()>& pump) {
    const qint64 start = now_ms();
    // The loop ends when now falls below start, so a clock that goes back ends the wait. With ms 0
    // or less, pump never runs. With ms 500 and a clock reading 0, 20, 40 and so on, pump runs
    // until the reading reaches 500.
    for (qint64 now = start; now >= start && now - start < ms; now = now_ms()) pump();
}

void wait_elapsed(qint64 ms) {
    QElapsedTimer timer;
    timer.start();
    wait_elapsed(
        ms, [&timer] { return timer.elapsed(); },
        [] {
            // Events are processed for at most 20 ms and the thread then sleeps 10 ms, so the loop
            // does not spin between checks.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        });
}

}  // namespace tawlex::evaluation
