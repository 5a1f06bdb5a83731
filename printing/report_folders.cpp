/*
 * Maps a school stage and print mode to its report folder, lists the .rpt files there that match a
 * period's semicolon-separated patterns, names them through the folder's report.ini, and plans and
 * makes a new report by copying a template. The three form modes each have a fixed folder and
 * template; other modes pick a grade folder by index. Only stages A and D have periods; B and C
 * list every report. plan_new_report checks the name and paths before create_report, which trusts
 * its replaces flag.
 */
#include "printing/report_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/bidi_text.h"
#include "platform/collation.h"
#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "platform/report/formula.h"

namespace tawlex::printing {
namespace {

// Matches every report; matches_pattern folds case, so upper-case extensions count too.
const QString kAllPattern = QStringLiteral("*.rpt");

// text is both what the period combo shows and the key period_pattern looks up, so the two must
// match exactly; pattern is a semicolon-separated list for matches_pattern.
struct PeriodRow {
    const char* text;
    const char* pattern;
};
// The period combo's entries in their order, with the reports each one lists.
const PeriodRow kPeriods[] = {
    {"الفترة الاولي", "*f1.rpt;*f5.rpt;*f7.rpt"},
    {"الفترة الثانية", "*f2.rpt;*f5.rpt;*f7.rpt"},
    {"الفترة الثالثة", "*f3.rpt;*f6.rpt;*f7.rpt"},
    {"الفترة الرابعة", "*f4.rpt;*f6.rpt;*f7.rpt"},
    {"جميع الفترات", "*.rpt"},
    {"الفصل الاول", "*f1.rpt;*f2.rpt;*f5.rpt;*f7.rpt"},
    {"الفصل الثاني", "*f3.rpt;*f4.rpt;*f6.rpt;*f7.rpt"},
};

// An entry of the folder whose name equals the given one without regard to case.
QString find_ignoring_case(const QString& folder, const QString& name) {
    // The exact spelling is tried first; if no entry matches even ignoring case, the exact path is
    // still returned, so callers get a path that does not exist rather than an empty string.
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : all) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(entry);
    }
    return exact;
}

}  // namespace

std::optional<QString> report_folder_name(const QString& stage, int print_mode) {
    // A and D share the primary folders; any other stage has no report folder in any mode.
    const bool primary = stage == QLatin1String("A") || stage == QLatin1String("D");
    const bool middle = stage == QLatin1String("B");
    const bool night = stage == QLatin1String("C");
    if (!primary && !middle && !night) return std::nullopt;
    switch (print_mode) {
        case kGroupFormsMode:
            return QStringLiteral("REPORT");
        case kStudentFormsMode:
            return QStringLiteral("afrade");
        case kTeacherFormsMode:
            return QStringLiteral("mow");
        default:
            break;
    }
    // The folder names are spelled as the installations have them ("tow", "for", "fif").
    static const char* const kPrimary[] = {"one", "tow", "three", "for", "fif", "six"};
    static const char* const kMiddle[] = {"onem", "towm", "threem"};
    static const char* const kNight[] = {"oneL", "towL", "threeL", "forL"};
    // Grade modes count from 1: mode 2 with stage B gives index 1, "towm"; mode 5 with B is past
    // the three middle folders and gives nullopt.
    const int i = print_mode - 1;
    if (primary && i >= 0 && i < 6) return QString::fromLatin1(kPrimary[i]);
    if (middle && i >= 0 && i < 3) return QString::fromLatin1(kMiddle[i]);
    if (night && i >= 0 && i < 4) return QString::fromLatin1(kNight[i]);
    return std::nullopt;
}

bool stage_has_periods(const QString& stage) {
    return stage == QLatin1String("A") || stage == QLatin1String("D");
}

QStringList period_entries() {
    QStringList out;
    for (const auto& row : kPeriods) out << QString::fromUtf8(row.text);
    return out;
}

// Index 4 is the all-periods row of kPeriods; reordering that table changes what this returns.
QString all_periods_entry() { return QString::fromUtf8(kPeriods[4].text); }

// Only the exact text of a kPeriods entry matches; anything else gives nullopt.
std::optional<QString> period_pattern(const QString& period_text) {
    for (const auto& row : kPeriods) {
        if (period_text == QString::fromUtf8(row.text)) return QString::fromLatin1(row.pattern);
    }
    return std::nullopt;
}

// An unknown stage keeps in_use; B and C, and any mode at or above kGroupFormsMode, list every
// report; A and D use the chosen period's pattern, or in_use when period_text is not a combo
// entry.
QString report_list_pattern(const QString& stage, int print_mode, const QString& period_text,
                            const QString& in_use) {
    const bool is_stage = stage_has_periods(stage) || stage == QLatin1String("B") ||
                          stage == QLatin1String("C");
    if (!is_stage) return in_use;
    if (print_mode >= kGroupFormsMode || !stage_has_periods(stage)) return kAllPattern;
    return period_pattern(period_text).value_or(in_use);
}

bool matches_pattern(const QString& file_name, const QString& pattern) {
    // The name and each pattern part are both case-folded before like_match, so case never decides
    // a match.
    const QString name = file_name.toCaseFolded();
    // Empty parts from doubled or trailing semicolons are skipped; an empty pattern matches no
    // file.
    const QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [&](const QString& part) {
        return report::like_match(name, part.trimmed().toCaseFolded());
    });
}

QStringList list_report_files(const QString& folder, const QString& pattern) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    QStringList out;
    for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
        if (matches_pattern(entry, pattern)) out << entry;
    }
    // arabic_compare decides first; names it treats as equal fall back to plain QString order, so
    // the result does not depend on the directory listing's order.
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = arabic_compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

QString display_name(const QString& folder, const QString& file_name) {
    return read_ini_key(find_ignoring_case(folder, QStringLiteral("report.ini")),
                        QStringLiteral("reportname"), file_name);
}

std::vector<ReportEntry> read_report_entries(const QString& folder, const QString& pattern) {
    std::vector<ReportEntry> out;
    // The ini is located once for the whole folder, where display_name locates it on each call.
    const QString ini = find_ignoring_case(folder, QStringLiteral("report.ini"));
    for (const QString& file : list_report_files(folder, pattern)) {
        out.push_back({file, read_ini_key(ini, QStringLiteral("reportname"), file)});
    }
    return out;
}

// Takes the vector by value and returns it sorted; stable_sort keeps the file-name order from
// list_report_files among equal display names.
std::vector<ReportEntry> sorted_by_display(std::vector<ReportEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReportEntry& a, const ReportEntry& b) {
                         return arabic_compare(a.display, b.display) < 0;
                     });
    return entries;
}

// Only the three form modes have a template, each kept in the same folder report_folder_name gives
// for that mode.
std::optional<ReportTemplate> report_template(int print_mode) {
    switch (print_mode) {
        case kGroupFormsMode:
            return ReportTemplate{QStringLiteral("REPORT"), QStringLiteral("كشف اسماء الطلاب.rpt")};
        case kStudentFormsMode:
            return ReportTemplate{QStringLiteral("afrade"), QStringLiteral("تعريف.rpt")};
        case kTeacherFormsMode:
            return ReportTemplate{QStringLiteral("mow"), QStringLiteral("تعريف.rpt")};
        default:
            return std::nullopt;
    }
}

Status check_report_name(const QString& name) {
    const QString refused = QStringLiteral("<>:\"/\\|?*");
    bool bad = name.trimmed().isEmpty() || name.contains(QStringLiteral("..")) ||
               name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '));
    // One bad character is enough; the message below states every rule at once rather than the one
    // broken.
    for (const QChar c : name) bad = bad || c.unicode() < 0x20 || refused.contains(c);
    if (bad) {
        return Status::fail(
            QStringLiteral("اسم التقرير غير صالح: لا يكون فارغاً ولا ينتهي بنقطة أو فراغ "
                           "ولا يحتوي على .. ولا على أي من الرموز < > : \" / \\ | ? *"));
    }
    // Most file systems allow 255 bytes for a name.
    if ((name + QStringLiteral(".rpt")).toUtf8().size() > 255)
        return Status::fail(QStringLiteral("اسم التقرير أطول مما يسمح به نظام الملفات"));
    return {};
}

Result<NewReport> plan_new_report(const ReportTemplate& source, const QString& name) {
    // A bad name fails before any path is built, so ".." or a slash never reaches
    // data_folder::path.
    if (Status ok = check_report_name(name); !ok) return ok;
    NewReport report;
    report.template_path = data_folder::path(source.folder + QLatin1Char('/') + source.file);
    if (!QFileInfo(report.template_path).isFile()) {
        return Result<NewReport>::fail(QStringLiteral("لم يتم العثور على قالب التقرير\n%1")
                                           .arg(isolate_path(report.template_path)));
    }
    report.target =
        data_folder::path(source.folder + QLatin1Char('/') + name + QStringLiteral(".rpt"));
    // replaces only records that the target already exists; nothing is removed or copied until
    // create_report.
    report.replaces = QFileInfo::exists(report.target);
    // Canonical paths are compared so that a name that reaches the template file by another
    // spelling, such as different case on a case-insensitive file system, is refused instead of
    // letting create_report delete the template.
    if (report.replaces && QFileInfo(report.target).canonicalFilePath() ==
                               QFileInfo(report.template_path).canonicalFilePath()) {
        return Result<NewReport>::fail(
            QStringLiteral("هذا الاسم هو اسم القالب نفسه، فضلا اختر اسما آخر"));
    }
    return report;
}

Status create_report(const NewReport& report) {
    const QString target = isolate_path(report.target);
    // The old report is removed first because QFile::copy does not overwrite an existing file.
    if (report.replaces && !QFile::remove(report.target))
        return Status::fail(QStringLiteral("تعذر استبدال التقرير\n%1").arg(target));
    // The folder is created if missing; if that fails, the copy below fails and reports it.
    QDir().mkpath(QFileInfo(report.target).absolutePath());
    if (!QFile::copy(report.template_path, report.target))
        return Status::fail(QStringLiteral("تعذر انشاء التقرير\n%1").arg(target));
    // Owner write is added in case the copied file carries the template's permissions without it,
    // so the new report can be edited.
    QFile(report.target)
        .setPermissions(QFile(report.target).permissions() | QFileDevice::WriteOwner);
    return {};
}

}  // namespace tawlex::printing
