// The reports shipped in the seed load in the engine and have display names,
// a shipped class list of a demo class prints its students to a PDF, every run
// prints the current school's people only though the tables hold another
// school's, and the runs "on one sheet" print their grades and classes in
// school order on shared pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <tuple>

#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/report/report_control.h"
#include "platform/report/report_definition.h"
#include "platform/settings.h"
#include "printing/report_folders.h"
#include "printing/report_runs.h"
#include "shell/stages.h"
#include "tests/printing/fake_host.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

namespace tawlex {
namespace {

const QStringList kGradeFolders{"one",  "tow",    "three", "for",  "fif",    "six", "onem",
                                "towm", "threem", "oneL",  "towL", "threeL", "forL"};

TEST(ShippedReports, EveryFolderOfTheModesHasReportsThatLoadAndHaveDisplayNames) {
    const QDir seed(data_folder::seed_dir());
    ASSERT_TRUE(seed.exists()) << seed.path().toStdString();
    QStringList folders = kGradeFolders;
    folders << "REPORT"
            << "afrade"
            << "mow";
    for (const QString& name : folders) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = seed.filePath(name);
        const QStringList files = printing::list_report_files(folder, QStringLiteral("*.rpt"));
        ASSERT_FALSE(files.isEmpty());
        // report.ini is Windows-1256 with CR LF, as the names editor writes it.
        QFile ini(QDir(folder).filePath(QStringLiteral("report.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QByteArray bytes = ini.readAll();
        EXPECT_TRUE(bytes.startsWith("[reportname]\r\n"));
        // UTF-8 would decode as UTF-8 and then not come back as the same bytes.
        EXPECT_EQ(codepage::encode_1256(codepage::decode(bytes)), bytes);
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_FALSE(printing::display_name(folder, file).isEmpty());
            const auto def = report::load_report_file(QDir(folder).filePath(file));
            EXPECT_TRUE(def.ok()) << def.error().toStdString();
        }
    }
    for (const QString& name : kGradeFolders) {
        const QString folder = seed.filePath(name);
        // A class list and an evaluation sheet for every period suffix.
        for (const char* suffix : {"f1", "f2", "f3", "f4", "f5", "f6", "f7"}) {
            EXPECT_EQ(
                printing::list_report_files(folder, QStringLiteral("*%1.rpt").arg(suffix)).size() >=
                    1,
                true)
                << name.toStdString() << suffix;
        }
    }
    for (const char* t : {"REPORT/كشف اسماء الطلاب.rpt", "afrade/تعريف.rpt", "mow/تعريف.rpt"}) {
        EXPECT_TRUE(QFile::exists(seed.filePath(QString::fromUtf8(t)))) << t;
    }
}

using test::pdf_text;

// A text as pdf_text gives it: without blanks.
QString flat(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

QStringList texts_of(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

TEST(ShippedReports, AClassListOfADemoClassPrintsItsStudentsToPdf) {
    test::TempDataFolder data;
    QString error;
    ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
    settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
    const QString school = QStringLiteral("مدرسة النموذجية الابتدائية");
    {
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(
            (*db)
                ->exec(QStringLiteral(
                           "INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"المدير\") VALUES (?, ?)"),
                       {school, QStringLiteral("سعد العمري")})
                .ok());
    }
    const QStringList names{"خالد محمد الغامدي", "أحمد عبدالله القحطاني", "بدر ياسر الزهراني"};
    for (int i = 0; i < names.size(); ++i) {
        test::add_student(school, names[i], QString::number(1000000001 + i), "الثاني الابتدائي",
                          "1", 10 + i);
    }
    test::add_student(school, "زياد طارق الشهري", "1000000099", "الثاني الابتدائي", "2", 20);

    test::FakeHost host(school);
    host.start();
    host.parts.SSTab1->setCurrentIndex(1);
    ASSERT_EQ(host.area->Combo1()->currentText(), QStringLiteral("الثاني الابتدائي"));
    auto* combo2 = host.find<QComboBox>("Combo2");
    combo2->setEditText(QStringLiteral("1"));
    auto* list2 = host.find<QListWidget>("List2");
    const auto hits = list2->findItems(QStringLiteral("كشف أسماء الطلاب"), Qt::MatchExactly);
    ASSERT_EQ(hits.size(), 1);
    hits.first()->setCheckState(Qt::Checked);
    host.find<QRadioButton>("pp")->setChecked(true);

    // Amiri's joined letter forms do not map back to text in a PDF; DejaVu Sans's
    // do, so the check can read the page. The painting path is the same.
    report::engine_options().font_family = QStringLiteral("DejaVu Sans");
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("class.pdf"));
    report::PdfPrinter printer(pdf);
    report::set_printer(&printer);
    test::ScriptedDialogs dialogs;  // a failed run would be an unexpected message box
    host.parts.Command2->click();
    report::set_printer(nullptr);
    report::engine_options().font_family.clear();
    ASSERT_EQ(printer.prints(), 1);

    const QString text = pdf_text(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const QString& name : names) EXPECT_TRUE(text.contains(flat(name))) << name.toStdString();
    EXPECT_FALSE(text.contains(flat(QStringLiteral("زياد طارق الشهري"))));  // class 2
    EXPECT_TRUE(text.contains(flat(school)));
}

// Keeps every print of a press as a PDF of its own.
struct PdfPerPrint : report::PrinterSeam {
    explicit PdfPerPrint(QString dir) : dir(std::move(dir)) {}
    Status print(const report::RenderedReport& r) override {
        const QString path = QDir(dir).filePath(QStringLiteral("print-%1.pdf").arg(paths.size()));
        paths << path;
        return report::PdfPrinter(path).print(r);
    }
    QString dir;
    QStringList paths;
};

// What the print button prints, as read from the PDFs of its prints, how many pages
// they have and how many prints the press made.
QString press_print(test::FakeHost& host, int* pages, int* prints = nullptr) {
    report::engine_options().font_family = QStringLiteral("DejaVu Sans");
    QTemporaryDir out;
    PdfPerPrint printer(out.path());
    report::set_printer(&printer);
    {
        test::ScriptedDialogs dialogs;  // a failed run would be an unexpected message box
        host.find<QRadioButton>("pp")->setChecked(true);
        host.parts.Command2->click();
    }
    report::set_printer(nullptr);
    report::engine_options().font_family.clear();
    QString text;
    *pages = 0;
    for (const QString& pdf : printer.paths) {
        text += pdf_text(pdf);
        *pages += test::pdf_pages(pdf);
    }
    if (prints) *prints = int(printer.paths.size());
    return text;
}

// The student table keeps another school's rows in the same grade and class
// (a pull never deletes them), under the same names; the teachers' tables keep
// another school's teacher of the same name. Every print of the print button
// prints this school's people only, the rows its lists show.
class TwoSchoolsPrint : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        test::add_header_school(kSchool);
        for (int i = 0; i < kClassNames.size(); ++i) {
            own(kClassNames[i], QString::number(1000000001 + i), "1", i + 1);
            other(kClassNames[i], QString::number(3000000001 + i), "1", 101 + i);
        }
        // Stored with blanks after the name, as an older version wrote it: still this school's.
        own(QStringLiteral("ماجد عمر الحربي"), QStringLiteral("1000000021"), "2", 20, "  ");
        other(QStringLiteral("نواف حمد العتيبي"), QStringLiteral("3000000021"), "2", 120);
        other(QStringLiteral("يوسف بدر الشمري"), QStringLiteral("3000000031"), "3", 130);

        auto db = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db.ok());
        for (const auto& [sn, school, civil] : {std::tuple{"t1001", kSchool, "1100000001"},
                                                std::tuple{"t9009", kOther, "3300000009"}}) {
            ASSERT_TRUE(
                (*db)
                    ->exec(QStringLiteral("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)"),
                           {QString::fromUtf8(sn), kTeacher, school})
                    .ok());
            ASSERT_TRUE((*db)
                            ->exec(QStringLiteral("INSERT INTO info (sn, \"الاسم\", \"رقم السجل "
                                                  "المدني\") VALUES (?, ?, ?)"),
                                   {QString::fromUtf8(sn), kTeacher, QString::fromUtf8(civil)})
                            .ok());
            (school == kSchool ? m_own : m_other) << QString::fromUtf8(civil);
        }
    }

    void own(const QString& name, const QString& number, const char* fasel, int nm,
             const QString& blanks = {}) {
        test::add_student(kSchool + blanks, name, number, kGrade, QString::fromUtf8(fasel), nm);
        m_own << number;
    }
    void other(const QString& name, const QString& number, const char* fasel, int nm) {
        test::add_student(kOther, name, number, kGrade, QString::fromUtf8(fasel), nm);
        m_other << number;
    }

    QString print(test::FakeHost& host, int* pages) { return press_print(host, pages); }

    static inline const QString kSchool = QStringLiteral("مدرسة الفاروق الابتدائية");
    static inline const QString kOther = QStringLiteral("مدرسة الرياض الابتدائية");
    static inline const QString kGrade = QStringLiteral("الأول الابتدائي");
    static inline const QString kTeacher = QStringLiteral("سالم بن عبدالله الدوسري");
    static inline const QStringList kClassNames{"عبدالرحمن محمد الغامدي", "خالد عبدالله القحطاني",
                                                "أحمد ياسر الزهراني",     "نواف بندر السبيعي",
                                                "مشاري عادل العنزي",      "محمود طارق الرشيدي",
                                                "بدر منصور الشهري",       "زياد محمد البقمي"};
    test::TempDataFolder m_data;
    QStringList m_own, m_other;  // civil numbers: students', then the teacher's
};

TEST_F(TwoSchoolsPrint, EveryRunPrintsThisSchoolsPeopleOnly) {
    const QStringList class_one = m_own.mid(0, kClassNames.size());
    const QStringList students = m_own.mid(0, kClassNames.size() + 1);
    QString chosen;  // the name the card is printed for
    struct Case {
        const char* what;
        std::function<void(test::FakeHost&)> choose;
        std::function<QStringList()> printed;  // the civil numbers on the pages
        int pages;                             // 0: not counted
    };
    const auto tick_class_list = [](test::FakeHost& host, const QString& class_text) {
        const auto hits = host.find<QListWidget>("List2")->findItems(
            QStringLiteral("كشف أسماء الطلاب"), Qt::MatchExactly);
        ASSERT_EQ(hits.size(), 1);
        hits.first()->setCheckState(Qt::Checked);
        host.find<QComboBox>("Combo2")->setEditText(class_text);
    };
    const auto group_forms = [](test::FakeHost& host, const char* option) {
        host.parts.Command7->click();
        auto* list1 = host.find<QListWidget>("List1");
        const auto hits = list1->findItems(QStringLiteral("كشف اسماء الطلاب"), Qt::MatchExactly);
        ASSERT_EQ(hits.size(), 1);
        list1->setCurrentItem(hits.first());
        host.find<QRadioButton>(option)->setChecked(true);
    };
    const Case cases[] = {
        {"one class of a grade tab", [&](auto& h) { tick_class_list(h, "1"); },
         [&] { return class_one; }, 1},
        {"the whole grade on one sheet",
         [&](auto& h) { tick_class_list(h, printing::whole_grade_entry()); },
         [&] { return students; }, 1},
        {"every class of the grade",
         [&](auto& h) { tick_class_list(h, printing::every_class_entry()); },
         [&] { return students; }, 2},
        {"group forms, the whole school", [&](auto& h) { group_forms(h, "Option3"); },
         [&] { return students; }, 1},
        {"group forms, every class of the school", [&](auto& h) { group_forms(h, "Option1"); },
         [&] { return students; }, 2},
        {"one student's card (a name both schools have in the class)",
         [&](auto& h) {
             h.parts.Command5->click();
             chosen = h.area->list3()->currentText();
             ASSERT_TRUE(kClassNames.contains(chosen)) << chosen.toStdString();
         },
         [&] { return QStringList{m_own[kClassNames.indexOf(chosen)]}; }, 1},
        {"one teacher's card (a name both schools have)",
         [](auto& h) { h.parts.Command23->click(); }, [&] { return QStringList{m_own.last()}; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The school as typed in the main window, a blank after it.
        test::FakeHost host(kSchool + QLatin1Char(' '));
        host.start();
        c.choose(host);
        int pages = 0;
        const QString text = print(host, &pages);
        ASSERT_FALSE(text.isEmpty());
        const QStringList printed = c.printed();
        for (const QString& number : m_own + m_other)
            EXPECT_EQ(text.contains(number), printed.contains(number)) << number.toStdString();
        EXPECT_TRUE(text.contains(flat(kSchool)));
        if (c.pages) EXPECT_EQ(pages, c.pages);
    }
}

// A primary school whose grades and classes sort differently as text than in
// school order: the grades by their names, class 10 before class 2.
class OneSheetRuns : public ::testing::Test {
protected:
    struct Class {
        QString grade, fasel;
        QStringList names;  // in name order
    };

    void SetUp() override {
        QString error;
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)
                        ->exec(QStringLiteral("INSERT INTO \"تنسيق\" (\"اسم المدرسة\") VALUES (?)"),
                               {kSchool})
                        .ok());
        const QStringList grades = stage_grade_names(QStringLiteral("A"));
        int n = 0;
        // Stored out of order, so the table's order proves nothing.
        for (int g = int(grades.size()) - 1; g >= 0; --g) {
            const QStringList classes =
                g == 0 ? QStringList{"10", "2", "1"} : QStringList{QStringLiteral("1")};
            for (const QString& fasel : classes) {
                Class c{grades[g], fasel, {}};
                for (const char* first : {"بدر", "أحمد"}) {
                    const QString name =
                        QStringLiteral("%1 %2 %3")
                            .arg(QString::fromUtf8(first), kFathers.value(fasel), kFamilies[g]);
                    test::add_student(kSchool, name, QString::number(1000000000 + n), grades[g],
                                      fasel, n);
                    ++n;
                    c.names.prepend(name);
                }
                m_classes.push_back(c);
            }
        }
    }

    // The classes of a grade (empty: every grade) in school order.
    std::vector<Class> school_order(const QString& grade = {}) const {
        std::vector<Class> out;
        const QStringList grades = stage_grade_names(QStringLiteral("A"));
        for (const QString& g : grades) {
            for (const char* fasel : {"1", "2", "10"}) {
                for (const Class& c : m_classes) {
                    if (c.grade == g && c.fasel == QLatin1String(fasel) &&
                        (grade.isEmpty() || grade == g))
                        out.push_back(c);
                }
            }
        }
        return out;
    }

    // Prints what the host's print button prints, in one print; returns its text.
    QString print(test::FakeHost& host, int* pages) {
        int prints = 0;
        const QString text = press_print(host, pages, &prints);
        EXPECT_EQ(prints, 1);
        return text;
    }

    // Every class's students appear, under the class's heading, in the given order.
    void expect_in_order(const QString& text, const std::vector<Class>& order) {
        qsizetype last = -1;
        for (const Class& c : order) {
            SCOPED_TRACE((c.grade + " / " + c.fasel).toStdString());
            const qsizetype heading = text.indexOf(flat(QStringLiteral("الصف: ") + c.grade));
            EXPECT_GE(heading, 0);
            for (const QString& name : c.names) {
                const qsizetype at = text.indexOf(flat(name));
                EXPECT_GT(at, last) << name.toStdString();
                last = std::max(last, at);
            }
        }
    }

    static inline const QString kSchool = QStringLiteral("مدرسة النموذجية الابتدائية");
    // Names tell the classes apart without digits, which a PDF reader may move.
    static inline const QHash<QString, QString> kFathers{
        {"1", "سعد"}, {"2", "فهد"}, {"10", "ماجد"}};
    static inline const QStringList kFamilies{"الغامدي", "القحطاني", "الزهراني",
                                              "الشهري",  "العتيبي",  "الحربي"};
    test::TempDataFolder m_data;
    std::vector<Class> m_classes;
};

TEST_F(OneSheetRuns, TheWholeSchoolPrintsGradesInTheirOrderAndClassesByNumberOnSharedPages) {
    // Every shipped report of the group forms.
    for (const char* file :
         {"كشف اسماء الطلاب", "كشف الطلاب مع ارقام الجوالات", "كشف توقيع الطلاب"}) {
        SCOPED_TRACE(file);
        test::FakeHost host(kSchool);
        host.start();
        host.parts.Command7->click();
        auto* list1 = host.find<QListWidget>("List1");
        const auto hits = list1->findItems(QString::fromUtf8(file), Qt::MatchExactly);
        ASSERT_EQ(hits.size(), 1);
        list1->setCurrentItem(hits.first());
        host.find<QRadioButton>("Option3")->setChecked(true);
        int pages = 0;
        const QString text = print(host, &pages);
        ASSERT_FALSE(text.isEmpty());
        expect_in_order(text, school_order());
        // Eight classes of two students share two pages, not one page each.
        EXPECT_GE(pages, 1);
        EXPECT_LE(pages, 2);
    }
}

TEST_F(OneSheetRuns, AWholeGradeSharesItsPagesAndOneClassPrintsOneClass) {
    const QString first = stage_grade_names(QStringLiteral("A")).first();
    // The class list and an evaluation sheet of the grade's folder.
    for (const char* display : {"كشف أسماء الطلاب", "التقويم المستمر - الفترة الأولى"}) {
        SCOPED_TRACE(display);
        test::FakeHost host(kSchool);
        host.start();
        auto* list2 = host.find<QListWidget>("List2");
        const auto hits = list2->findItems(QString::fromUtf8(display), Qt::MatchExactly);
        ASSERT_EQ(hits.size(), 1);
        hits.first()->setCheckState(Qt::Checked);
        auto* combo2 = host.find<QComboBox>("Combo2");
        EXPECT_EQ(texts_of(combo2), (QStringList{"1", "2", "10", printing::every_class_entry(),
                                                 printing::whole_grade_entry()}));

        combo2->setEditText(printing::whole_grade_entry());
        int pages = 0;
        QString text = print(host, &pages);
        expect_in_order(text, school_order(first));
        EXPECT_EQ(pages, 1);

        combo2->setEditText(QStringLiteral("10"));
        text = print(host, &pages);
        const std::vector<Class> all = school_order(first);
        for (const Class& c : all) {
            for (const QString& name : c.names)
                EXPECT_EQ(text.contains(flat(name)), c.fasel == QLatin1String("10"))
                    << name.toStdString();
        }
        EXPECT_EQ(pages, 1);
    }
}

}  // namespace
}  // namespace tawlex
