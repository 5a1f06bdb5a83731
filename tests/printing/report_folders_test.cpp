// Report folders by stage and mode, period patterns, folder listings with
// their display names, and the names a new report may take.
#include "printing/report_folders.h"
#include "platform/codepage.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace tawlex::printing {
namespace {

// Stage letters are case-sensitive: "a" gives no folder where "A" does. An empty stage gives none
// even with mode 7, and modes 0 and 10 give none for stage A. A case whose folder is nullptr must
// give an empty optional; every other case must give exactly that folder text.
TEST(ReportFolderName, FollowsStageAndMode) {
    struct Case {
        const char* stage;
        int mode;
        const char* folder;  // nullptr: no folder
    };
    const Case cases[] = {
        {"A", 1, "one"},    {"A", 2, "tow"},   {"A", 4, "for"},    {"A", 5, "fif"},
        {"D", 6, "six"},    {"B", 1, "onem"},  {"B", 3, "threem"}, {"B", 4, nullptr},
        {"C", 2, "towL"},   {"C", 4, "forL"},  {"C", 5, nullptr},  {"A", 7, "REPORT"},
        {"B", 8, "afrade"}, {"C", 9, "mow"},   {"", 1, nullptr},   {"", 7, nullptr},
        {"a", 1, nullptr},  {"A", 0, nullptr}, {"A", 10, nullptr},
    };
    for (const auto& c : cases) {
        const auto got = report_folder_name(QString::fromUtf8(c.stage), c.mode);
        if (c.folder) {
            // ASSERT ends the test before got is dereferenced, so a missing folder fails cleanly
            // instead of reading an empty optional.
            ASSERT_TRUE(got.has_value()) << c.stage << c.mode;
            EXPECT_EQ(got->toStdString(), c.folder) << c.stage << c.mode;
        } else {
            EXPECT_FALSE(got.has_value()) << c.stage << c.mode;
        }
    }
}

// The list must hold seven entries in a fixed order. Index 4 is the all-periods entry, whose
// pattern "*.rpt" takes any report. Every other pattern lists f-numbered suffixes and includes f7.
// Entries 5 and 6 are the unions of entries 0 and 1 and of entries 2 and 3.
TEST(PeriodPattern, EveryEntryHasItsPatternAndOtherTextKeepsThePattern) {
    const QStringList entries = period_entries();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[4], all_periods_entry());
    const char* const patterns[] = {"*f1.rpt;*f5.rpt;*f7.rpt",
                                    "*f2.rpt;*f5.rpt;*f7.rpt",
                                    "*f3.rpt;*f6.rpt;*f7.rpt",
                                    "*f4.rpt;*f6.rpt;*f7.rpt",
                                    "*.rpt",
                                    "*f1.rpt;*f2.rpt;*f5.rpt;*f7.rpt",
                                    "*f3.rpt;*f4.rpt;*f6.rpt;*f7.rpt"};
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(period_pattern(entries[i]).has_value()) << i;
        EXPECT_EQ(period_pattern(entries[i])->toStdString(), patterns[i]);
    }
    // A null string and text one letter away from an entry both give no pattern, so the lookup
    // needs the entry's exact text.
    EXPECT_FALSE(period_pattern(QString()).has_value());
    EXPECT_FALSE(period_pattern(QStringLiteral("الفترة الاولى")).has_value());  // ى, not ي
}

// A period chosen in one stage never filters the grade lists of a stage without periods.
TEST(ReportListPattern, ThePeriodFiltersOnlyTheGradeModesOfStagesWithPeriods) {
    const QString first = QStringLiteral("الفترة الاولي");
    const QString kept = QStringLiteral("*f2.rpt;*f5.rpt;*f7.rpt");
    struct Case {
        const char* stage;
        int mode;
        QString period;
        const char* pattern;
    };
    // A grade mode of stage A or D takes the chosen period's pattern. Stages B and C, and form
    // modes such as 7 and 9, get "*.rpt" whatever the period. An empty stage keeps the pattern
    // passed last, as does text that is not a period entry.
    const Case cases[] = {
        {"A", 1, first, "*f1.rpt;*f5.rpt;*f7.rpt"},
        {"D", 6, first, "*f1.rpt;*f5.rpt;*f7.rpt"},
        {"A", 3, QStringLiteral("جميع الفترات"), "*.rpt"},
        {"A", 2, QStringLiteral("غير ذلك"), "*f2.rpt;*f5.rpt;*f7.rpt"},  // kept
        {"B", 1, first, "*.rpt"},
        {"C", 4, first, "*.rpt"},
        {"A", 7, first, "*.rpt"},
        {"B", 9, first, "*.rpt"},
        {"", 1, first, "*f2.rpt;*f5.rpt;*f7.rpt"},  // no stage: kept
        {"", 8, first, "*f2.rpt;*f5.rpt;*f7.rpt"},
    };
    for (const Case& c : cases) {
        // fromLatin1 is enough because every stage code here is ASCII.
        EXPECT_EQ(report_list_pattern(QString::fromLatin1(c.stage), c.mode, c.period, kept)
                      .toStdString(),
                  c.pattern)
            << c.stage << c.mode;
    }
}

// A match must cover the whole name, so "evalf2.rpt.bak" fails "*f2.rpt". Case is ignored
// throughout. ';' separates alternatives, and matching any one is enough. '*' in a pattern takes
// any run of characters, including none ("f2.rpt"). '?' takes exactly one character, so "a12.rpt"
// fails "a?.rpt".
TEST(MatchesPattern, WholeNameIgnoringCase) {
    // The pattern is looked up rather than written out, so the last check ties period_pattern and
    // matches_pattern together.
    const QString second = *period_pattern(QStringLiteral("الفترة الثانية"));
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"evalf2.rpt", "*f2.rpt;*f5.rpt;*f7.rpt", true},
        {"EVALF5.RPT", "*f2.rpt;*f5.rpt;*f7.rpt", true},
        {"كشفf7.Rpt", "*f2.rpt;*f5.rpt;*f7.rpt", true},
        {"evalf1.rpt", "*f2.rpt;*f5.rpt;*f7.rpt", false},
        {"evalf2.rpt.bak", "*f2.rpt", false},
        {"f2.rpt", "*f2.rpt", true},
        {"list.rpt", "*.rpt", true},
        {"list.txt", "*.rpt", false},
        {"a1.rpt", "a?.rpt", true},
        {"a12.rpt", "a?.rpt", false},
        {"report.ini", "*.rpt", false},
        // A star in the name is a character like any other, never a wildcard.
        {"*evalf1.rpt", "*f1.rpt", true},
        {"*x", "*x", true},
        {"a*b.rpt", "a*b.rpt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matches_pattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
    }
    EXPECT_TRUE(matches_pattern(QStringLiteral("namesf7.rpt"), second));
}

// Each test gets a folder named "three" in a temporary data folder. It holds four .rpt files of
// mixed case, one .txt file and a subfolder named like a report, so a listing has to filter both
// by pattern and by entry kind.
class FolderListing : public ::testing::Test {
protected:
    void SetUp() override {
        folder = data.path(QStringLiteral("three"));
        QDir().mkpath(folder);
        for (const char* name :
             {"namesf7.rpt", "Evalf2.RPT", "evalf1.rpt", "attendance.rpt", "notes.txt"}) {
            touch(QString::fromUtf8(name));
        }
        QDir(folder).mkdir(QStringLiteral("sub.rpt"));  // a folder is not a report
    }
    // Opening for writing creates an empty file. An ASSERT failure here returns only from touch,
    // so SetUp goes on after recording it.
    void touch(const QString& name) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The file is always report.ini in the fixture folder, the name the display-name reader is
    // tested against.
    void write_ini(const QStringList& lines) {
        ASSERT_TRUE(
            codepage::write_text_file(QDir(folder).filePath(QStringLiteral("report.ini")), lines));
    }
    test::TempDataFolder data{false};
    QString folder;
};

// Names sort ignoring case, so "evalf1.rpt" comes before "Evalf2.RPT". "sub.rpt" is left out as a
// folder and "notes.txt" because it fails "*.rpt". A missing folder or a null path gives an empty
// list rather than a failure.
TEST_F(FolderListing, ListsMatchingFilesInNameOrderIgnoringCase) {
    EXPECT_EQ(list_report_files(folder, QStringLiteral("*.rpt")),
              (QStringList{"attendance.rpt", "evalf1.rpt", "Evalf2.RPT", "namesf7.rpt"}));
    EXPECT_EQ(list_report_files(folder, *period_pattern(QStringLiteral("الفترة الثانية"))),
              (QStringList{"Evalf2.RPT", "namesf7.rpt"}));
    EXPECT_TRUE(
        list_report_files(data.path(QStringLiteral("missing")), QStringLiteral("*.rpt")).isEmpty());
    EXPECT_TRUE(list_report_files(QString(), QStringLiteral("*.rpt")).isEmpty());
}

TEST_F(FolderListing, DisplayNamesComeFromReportIniAndMissingOnesAreEmpty) {
    // Written in Windows-1256 with CR LF, as the names editor writes it.
    write_ini({"[reportname]", "namesf7.rpt=كشف أسماء الطلاب", "evalf1.rpt=تقويم الفترة الأولى",
               "Evalf2.RPT=تقويم الفترة الثانية"});
    // Entries follow the listing order, so index 1 is evalf1.rpt and index 3 is namesf7.rpt.
    // Display texts are matched by ini key. attendance.rpt has no key, so its display is empty.
    const auto entries = read_report_entries(folder, QStringLiteral("*.rpt"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].file, QStringLiteral("attendance.rpt"));
    EXPECT_EQ(entries[0].display, QString());
    EXPECT_EQ(entries[1].display, QStringLiteral("تقويم الفترة الأولى"));
    EXPECT_EQ(entries[3].display, QStringLiteral("كشف أسماء الطلاب"));

    // After sorting by display, attendance.rpt, whose display is empty, stays first, and the three
    // named reports come in the order their display texts compare.
    const auto sorted = sorted_by_display(entries);
    QStringList files;
    for (const auto& e : sorted) files << e.file;
    EXPECT_EQ(files, (QStringList{"attendance.rpt", "evalf1.rpt", "Evalf2.RPT", "namesf7.rpt"}));
}

// With no report.ini every display is empty, and sorting must leave the folder's name order
// untouched: equal keys keep their order.
TEST_F(FolderListing, WithoutReportIniEveryNameIsEmptyAndFolderOrderStays) {
    const auto sorted = sorted_by_display(read_report_entries(folder, QStringLiteral("*.rpt")));
    ASSERT_EQ(sorted.size(), 4u);
    for (const auto& e : sorted) EXPECT_TRUE(e.display.isEmpty());
    EXPECT_EQ(sorted[0].file, QStringLiteral("attendance.rpt"));
    EXPECT_EQ(sorted[3].file, QStringLiteral("namesf7.rpt"));
}

// Modes 1 to 6 have no template. Modes 7, 8 and 9 each give a folder and a file name inside it.
TEST(ReportTemplate, OnlyTheFormModesHaveOne) {
    for (int mode = 1; mode <= 6; ++mode) EXPECT_FALSE(report_template(mode).has_value());
    EXPECT_EQ(report_template(7)->folder, QStringLiteral("REPORT"));
    EXPECT_EQ(report_template(7)->file, QStringLiteral("كشف اسماء الطلاب.rpt"));
    EXPECT_EQ(report_template(8)->folder, QStringLiteral("afrade"));
    EXPECT_EQ(report_template(9)->file, QStringLiteral("تعريف.rpt"));
}

TEST(CheckReportName, RefusesNamesThatLeaveTheFolderOrThatFileSystemsRefuse) {
    // Arabic text, inner spaces, an inner dot and a leading blank are all acceptable.
    for (const char* ok : {"كشف الحضور", "list 2", "a.b", " leading blank"}) {
        EXPECT_TRUE(check_report_name(QString::fromUtf8(ok)).ok()) << ok;
    }
    // Refused: both path separators, ".." forms, a drive colon, wildcard, quote and redirection
    // characters, a trailing dot or blank, an all-blank name and a tab. Each refusal must carry a
    // nonempty message.
    for (const char* bad : {"../x", "..", "a/b", "a\\b", "c:x", "a*b", "a?b", "a\"b", "a<b", "a|b",
                            "trailing.", "trailing ", "   ", "tab\tname"}) {
        const Status s = check_report_name(QString::fromUtf8(bad));
        EXPECT_FALSE(s.ok()) << bad;
        EXPECT_FALSE(s.error().isEmpty());
    }
    EXPECT_FALSE(check_report_name(QString(130, QChar(0x0643))).ok());  // 260 bytes in UTF-8
    // Length is counted in UTF-8 bytes: 120 two-byte letters make 240 bytes and pass, so the limit
    // lies between 240 and 260.
    EXPECT_TRUE(check_report_name(QString(120, QChar(0x0643))).ok());
}

// A file the report cannot replace or a template gone meanwhile is a message,
// never a half-made report.
TEST(NewReport, CopiesTheTemplateOrSaysWhatFailed) {
    // A fresh temporary data folder holds the template folder, so the relative template path
    // resolves inside it.
    test::TempDataFolder data{false};
    QDir().mkpath(data.path("afrade"));
    const ReportTemplate source{QStringLiteral("afrade"), QStringLiteral("تعريف.rpt")};
    QFile tmpl(data.path("afrade/تعريف.rpt"));
    ASSERT_TRUE(tmpl.open(QIODevice::WriteOnly));
    tmpl.write("template");
    tmpl.close();
    // The template is left read-only for its owner, so the later permission check shows the new
    // report is writable rather than carrying the template's mode.
    tmpl.setPermissions(QFileDevice::ReadOwner);

    // A name not yet taken plans a target in the template's folder with replaces false.
    // create_report then copies the template's bytes into it.
    auto fresh = plan_new_report(source, QStringLiteral("جديد"));
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    EXPECT_FALSE(fresh->replaces);
    ASSERT_TRUE(create_report(*fresh).ok());
    QFile made(fresh->target);
    EXPECT_TRUE(made.permissions() & QFileDevice::WriteOwner);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "template");

    // A folder of the report's name cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(data.path("afrade/مجلد.rpt/داخل")));
    // Planning succeeds and sets replaces because something already has that name. Creation then
    // fails with a message because that entry is a folder with contents.
    auto blocked = plan_new_report(source, QStringLiteral("مجلد"));
    ASSERT_TRUE(blocked.ok());
    EXPECT_TRUE(blocked->replaces);
    const Status replaced = create_report(*blocked);
    EXPECT_TRUE(replaced.error().contains(QStringLiteral("تعذر استبدال التقرير")));

    ASSERT_TRUE(QFile::remove(data.path("afrade/تعريف.rpt")));
    // A NewReport built by hand skips planning, so create_report itself must notice the template
    // is gone. It returns an error and leaves no target behind, and planning the same name
    // afterwards fails too.
    auto later = NewReport{data.path("afrade/تعريف.rpt"), data.path("afrade/آخر.rpt")};
    EXPECT_TRUE(create_report(later).error().contains(QStringLiteral("تعذر انشاء التقرير")));
    EXPECT_FALSE(QFile::exists(later.target));
    EXPECT_FALSE(plan_new_report(source, QStringLiteral("آخر")).ok());
}

}  // namespace
}  // namespace tawlex::printing
