// One report control through a whole session: every kind of print (each grade
// tab, the group forms, one student's and one teacher's forms, the evaluation
// sheet, the group lists and the designer's preview of the print area's reports)
// runs after every other kind, itself included, with the shipped reports on a
// school whose teachers have their details. Each must print what it prints in a
// fresh session, without a message, whatever ran before it on the control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/report/report_control.h"
#include "platform/report/report_layout.h"
#include "platform/settings.h"
#include "printing/evaluation/skills_database.h"
#include "printing/groups/group_store.h"
#include "printing/report_runs.h"
#include "shell/stages.h"
#include "tests/printing/fake_host.h"
#include "tests/support/recording_seams.h"
#include "tests/support/test_env.h"
#include "utilities/report_designer/designer_window.h"

namespace tawlex {
namespace {

const QString kSchool = QStringLiteral("مدرسة الفاروق الابتدائية");
// This group is created in SetUp and printed later by the two committee kinds.
const QString kCommittee = QStringLiteral("لجنة الاختبار الأولى");

// What a kind of print gave: each print's texts, page by page, or the preview's;
// and every message shown on the way.
struct Outcome {
    QStringList prints;
    // Holds message and prompt texts, plus a marker for each file dialog; a fresh run must leave
    // this empty.
    QStringList messages;
};

// Reduces a rendered report to its title and each page's non-empty texts, ending every page with a
// separator. Two outcomes are therefore equal only when they break into the same pages.
QString texts_of(const report::RenderedReport& r) {
    QStringList lines{r.title};
    for (const auto& page : r.pages) {
        for (const auto& item : page.items) {
            if (!item.text.isEmpty()) lines << item.text;
        }
        lines << QStringLiteral("----");
    }
    return lines.join(QLatin1Char('\n'));
}

// Keeps the texts of every print and every message, and answers every box with OK.
class Recorder : public report::PrinterSeam, public DialogSeam {
public:
    // Installs itself as the printer and dialog seams for the whole process, and the destructor
    // clears both. It must therefore outlive every session that prints through it.
    Recorder() {
        report::set_printer(this);
        set_dialogs(this);
    }
    ~Recorder() override {
        report::set_printer(nullptr);
        set_dialogs(nullptr);
    }
    Status print(const report::RenderedReport& r) override {
        outcome.prints << texts_of(r);
        return {};
    }
    Answer message(const MessageRequest& request) override {
        outcome.messages << request.text;
        return Answer::Ok;
    }
    // A prompt counts as a message and is answered with no value.
    std::optional<QString> input(const InputRequest& request) override {
        outcome.messages << request.prompt;
        return std::nullopt;
    }
    QString file(const FileRequest&) override {
        outcome.messages << QStringLiteral("<file dialog>");
        return {};
    }
    void beep() override {}

    // Returns what was recorded and resets it, so each run is judged on its own output.
    Outcome take() { return std::exchange(outcome, {}); }
    Outcome outcome;
};

// One session: the print area in a stand-in main window, its report control and
// the group store.
struct Session {
    // The host is started before any widget lookup, and each session owns the store moved into it.
    Session(groups::GroupStore store, Recorder& recorder)
        : host(kSchool), store(std::move(store)), recorder(recorder) {
        host.start();
    }
    report::ReportControl& cr() { return host.area->cr(); }
    template <class W>
    W* find(const char* name) {
        // A missing widget is reported by name, but the caller still receives null.
        W* w = host.find<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    test::FakeHost host;
    groups::GroupStore store;
    Recorder& recorder;
    // Records each file and sort the print area hands to the designer, instead of opening the
    // designer.
    test::RecordingLauncher designer;
};

// The print options every print of the print area sets as its user would.
void options(Session& s, bool sort_by_name, const char* copies = "1") {
    // The copies count is entered as text. Every print overwrites these three choices, so the
    // previous kind's settings cannot leak into this one.
    s.find<QRadioButton>("pp")->setChecked(true);
    s.find<QCheckBox>("Check6")->setChecked(sort_by_name);
    s.find<QLineEdit>("Text3")->setText(QString::fromUtf8(copies));
}

// Back to the grade tabs, then the tab of that number (0 = the first).
void grade_tab(Session& s, int tab) {
    // Command6 is clicked first because the previous kind may have left the area on another page.
    s.host.parts.Command6->click();
    s.host.parts.SSTab1->setCurrentIndex(tab);
}

void tick(Session& s, const char* display) {
    const auto hits =
        s.find<QListWidget>("List2")->findItems(QString::fromUtf8(display), Qt::MatchExactly);
    // Exactly one entry must match; otherwise the helper stops before ticking anything.
    ASSERT_EQ(hits.size(), 1) << display;
    hits.first()->setCheckState(Qt::Checked);
}

void highlight(Session& s, const char* list, const char* entry) {
    auto* box = s.find<QListWidget>(list);
    const auto hits = box->findItems(QString::fromUtf8(entry), Qt::MatchExactly);
    ASSERT_EQ(hits.size(), 1) << entry;
    // Unlike tick, this makes the entry current instead of checking it.
    box->setCurrentItem(hits.first());
}

void choose_class(Session& s, const QString& class_text) {
    // Setting the edit text accepts a class number or the every-class and whole-grade entries.
    s.find<QComboBox>("Combo2")->setEditText(class_text);
}

void press(Session& s) { s.host.parts.Command2->click(); }

// A grade tab's print of one or more ticked reports.
std::function<void(Session&)> grade_print(int tab, std::vector<const char*> reports,
                                          QString class_text, bool sorted,
                                          const char* copies = "1") {
    // Captures by value because the closure lives in the kinds table and runs many times after
    // this call returns.
    return [=](Session& s) {
        grade_tab(s, tab);
        for (const char* r : reports) tick(s, r);
        choose_class(s, class_text);
        options(s, sorted, copies);
        press(s);
    };
}

// The group forms in one of their three scopes.
std::function<void(Session&)> group_forms(const char* report, const char* scope, bool sorted) {
    return [=](Session& s) {
        s.host.parts.Command7->click();
        highlight(s, "List1", report);
        s.find<QRadioButton>(scope)->setChecked(true);
        // Only the Option2 scope needs a grade and class. It uses the stage's second grade name,
        // which value gives as empty if the stage has fewer grades.
        if (QLatin1String(scope) == QLatin1String("Option2")) {
            s.find<QComboBox>("Combo1")->setEditText(stage_grade_names("A").value(1));
            choose_class(s, QStringLiteral("1"));
        }
        options(s, sorted);
        press(s);
    };
}

// The designer opened from the print area, its preview drawn as it draws it.
void designer_preview(Session& s, const std::function<void()>& open) {
    // A press that launches the designer zero times or twice fails the count check.
    const qsizetype before = s.designer.opened.size();
    open();
    ASSERT_EQ(s.designer.opened.size(), before + 1);
    // A new window opened on the last recorded sort and file, so the preview depends only on what
    // the print area passed.
    designer::DesignerWindow w;
    w.set_print_sort(s.designer.sorts.last());
    ASSERT_TRUE(w.open_file(s.designer.opened.last()).ok());
    w.update_preview_now();
    // A drawn preview counts as a print. A missing preview contributes its message label, which
    // shows up as an unexpected message.
    if (w.preview()) {
        s.recorder.outcome.prints << texts_of(*w.preview());
    } else {
        s.recorder.outcome.messages
            << w.findChild<QLabel*>(QStringLiteral("PreviewMessage"))->text();
    }
}

// Ties a failure label, the steps that run the kind on a session, and the text its fresh print
// must contain.
struct Kind {
    const char* what;
    std::function<void(Session&)> run;
    QString printed;  // a text its print shows: a civil number or a name
};

class RunsOnOneControl : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(data_folder::ensure_seeded(&error)) << error.toStdString();
        settings::write(QStringLiteral("MHARAH"), QStringLiteral("A"));
        test::add_header_school(kSchool);
        const QStringList grades = stage_grade_names(QStringLiteral("A"));
        // Two classes of two students in every grade; each class's running numbers
        // against its names' order, so a sort by name shows.
        int n = 0;
        // Student n gets civil number 1000000001 + n and running number n + 1. For example, class
        // 1 of the first grade holds student(0) and student(1), numbered 1 and 2.
        for (int g = 0; g < grades.size(); ++g) {
            for (const char* fasel : {"1", "2"}) {
                for (int j = 0; j < 2; ++j) {
                    test::add_student(kSchool, student(n), QString::number(1000000001 + n),
                                      grades[g], QString::fromUtf8(fasel), n + 1);
                    ++n;
                }
            }
        }
        // Two teachers with their details and qualifications.
        auto db = Database::open(data_folder::tevos2_mdb());
        ASSERT_TRUE(db.ok());
        for (int i = 0; i < kTeachers.size(); ++i) {
            // Teacher i gets serial t100(i+1) and civil number 110000000(i+1); that serial joins
            // their tech, info and moh rows.
            const QString sn = QStringLiteral("t100%1").arg(i + 1);
            const QString civil = QStringLiteral("110000000%1").arg(i + 1);
            ASSERT_TRUE(
                (*db)
                    ->exec(QStringLiteral("INSERT INTO tech (sn, name, school) VALUES (?, ?, ?)"),
                           {sn, kTeachers[i], kSchool})
                    .ok());
            ASSERT_TRUE(
                (*db)
                    ->exec(QStringLiteral("INSERT INTO info (sn, \"الاسم\", \"رقم السجل "
                                          "المدني\", \"مسمي الوظيفة\") VALUES (?, ?, ?, ?)"),
                           {sn, kTeachers[i], civil, QStringLiteral("معلم")})
                    .ok());
            ASSERT_TRUE((*db)
                            ->exec(QStringLiteral("INSERT INTO moh (sn, \"التخصص\", \"المؤهل\") "
                                                  "VALUES (?, ?, ?)"),
                                   {sn, QStringLiteral("رياضيات"), QStringLiteral("بكالوريوس")})
                            .ok());
        }
        // The evaluation sheet's skills, and an exam committee of the first class.
        ASSERT_TRUE(evaluation::ensure_mharah_database().ok());
        ASSERT_TRUE(groups::ensure_group_databases().ok());
        // Each session later opens its own store on this same exam database, so it sees the
        // committee saved here.
        auto store = groups::GroupStore::open(groups::kind_database_path(groups::GroupKind::Exams));
        ASSERT_TRUE(store.ok()) << store.error().toStdString();
        ASSERT_TRUE(
            store
                ->save_group({kCommittee, QStringLiteral("القاعة 3"), QStringLiteral("سعد المشرف")},
                             kSchool)
                .ok());
        ASSERT_TRUE(store
                        ->add_members({student(1), student(0)},
                                      groups::class_text(grades[0], QStringLiteral("1")),
                                      kCommittee, kSchool)
                        .ok());
        // A fixed today text makes prints from different moments compare equal. TearDown removes
        // it so later tests are unaffected.
        report::engine_options().today_text = [] { return QStringLiteral("1447/03/01"); };
    }
    void TearDown() override { report::engine_options().today_text = nullptr; }

    std::unique_ptr<Session> session(Recorder& recorder) {
        auto store = groups::GroupStore::open(groups::kind_database_path(groups::GroupKind::Exams));
        EXPECT_TRUE(store.ok());
        return std::make_unique<Session>(std::move(*store), recorder);
    }

    // The name of the n-th student added: four a grade, two a class.
    static QString student(int n) {
        // n % 2 picks the first name, n % 4 the father and n / 4 the family, so four consecutive
        // students share a family. For example, n = 6 gives the first listed first name,
        // kFathers[2] and kFamilies[1].
        return QStringLiteral("%1 %2 %3")
            .arg(n % 2 ? QStringLiteral("أحمد") : QStringLiteral("يوسف"), kFathers[n % 4],
                 kFamilies[n / 4]);
    }

    static inline const QStringList kFathers{"سعد", "فهد", "ماجد", "عمر"};
    static inline const QStringList kFamilies{"الغامدي", "القحطاني", "الزهراني",
                                              "الشهري",  "العتيبي",  "الحربي"};
    static inline const QStringList kTeachers{"سالم بن عبدالله الدوسري", "ماجد بن سعيد المالكي"};
    test::TempDataFolder m_data;
};

// Each kind after every kind: the order of an Euler circuit of the complete graph
// with loops, so every ordered pair of kinds follows each other once in one session.
std::vector<int> every_pair_order(int n) {
    // Walks the complete directed graph that has a loop at each vertex. next[v] is v's next unused
    // edge, leading to vertex next[v], so each vertex has n edges out and n edges in. A vertex is
    // popped into order once its edges are used up, which builds the circuit backwards.
    std::vector<int> next(size_t(n), 0), stack{0}, order;
    while (!stack.empty()) {
        const int v = stack.back();
        if (next[size_t(v)] < n) {
            stack.push_back(next[size_t(v)]++);
        } else {
            order.push_back(v);
            stack.pop_back();
        }
    }
    // For n = 2 the result is 0 0 1 1 0: the pairs 0→0, 0→1, 1→1 and 1→0 each occur once, in n * n
    // + 1 runs.
    std::reverse(order.begin(), order.end());
    return order;
}

TEST_F(RunsOnOneControl, EveryKindOfPrintAfterEveryOtherPrintsAsInAFreshSession) {
    const QStringList grades = stage_grade_names(QStringLiteral("A"));
    // The evaluation sheet's first subject, and the name of its first skill.
    evaluation::SheetPrint sheet;
    sheet.to_printer = true;
    QString skill;
    {
        auto db = evaluation::open_mharah();
        ASSERT_TRUE(db.ok());
        const auto names = evaluation::read_grade_names(**db);
        ASSERT_TRUE(names.ok());
        // The grade number falls back to 0 when the lookup finds nothing.
        sheet.grade_text = evaluation::offered_grades(*names).value(0);
        sheet.grade_no = evaluation::grade_number(*names, sheet.grade_text).value_or(0);
        const auto subjects = evaluation::read_subjects(**db, sheet.grade_no);
        ASSERT_TRUE(subjects.ok() && !subjects->isEmpty());
        sheet.subject_no = subjects->first().number;
        sheet.subject_text = subjects->first().name;
        // The sheet's first skill name, read from the skills table, is the text the sheet must
        // show.
        auto rows = (*db)->query(
            QStringLiteral("SELECT mhname FROM mad_mhar WHERE alsaf = ? AND madnum = ?"),
            {sheet.grade_no, *sheet.subject_no});
        ASSERT_TRUE(rows.ok() && !rows->isEmpty());
        skill = rows->first().value(0).toString();
    }
    // Each expected text comes from the printed scope. student(6) opens the second grade.
    // student(14) opens the fourth grade's class 2. student(22) opens the sixth grade's class 2.
    const Kind kinds[] = {
        {"grade tab 1: the class list of class 1, by name",
         grade_print(0, {"كشف أسماء الطلاب"}, "1", true), student(0)},
        {"grade tab 2: the first period's sheet of every class, in the report's order",
         grade_print(1, {"التقويم المستمر - الفترة الأولى"}, printing::every_class_entry(), false),
         student(6)},
        {"grade tab 3: the class list of the whole grade, two copies",
         grade_print(2, {"كشف أسماء الطلاب"}, printing::whole_grade_entry(), true, "2"),
         student(10)},
        {"grade tab 4: the year's sheet of class 2, in the report's order",
         grade_print(3, {"التقويم المستمر - العام الدراسي كاملا"}, "2", false), student(14)},
        {"grade tab 5: two reports of class 1",
         grade_print(4, {"كشف أسماء الطلاب", "التقويم المستمر - الفصل الدراسي الأول"}, "1", true),
         student(16)},
        {"grade tab 6: the class list of class 2", grade_print(5, {"كشف أسماء الطلاب"}, "2", true),
         student(22)},
        {"group forms: one class of the second grade",
         group_forms("كشف الطلاب مع ارقام الجوالات", "Option2", true), student(4)},
        {"group forms: every class of the school, in the report's order",
         group_forms("كشف اسماء الطلاب", "Option1", false), student(23)},
        {"group forms: the whole school on one sheet",
         group_forms("كشف توقيع الطلاب", "Option3", true), student(12)},
        {"one student's forms",
         [](Session& s) {
             s.host.parts.Command5->click();
             s.host.area->list3()->setCurrentIndex(1);
             options(s, true);
             press(s);
         },
         student(0)},
        {"one teacher's forms",
         [](Session& s) {
             s.host.parts.Command23->click();
             // The second teacher is chosen, so the expected text is their civil number
             // 1100000002.
             s.host.area->list3()->setCurrentText(kTeachers[1]);
             options(s, true);
             press(s);
         },
         QStringLiteral("1100000002")},
        {"the evaluation sheet",
         [sheet](Session& s) { EXPECT_TRUE(evaluation::print_sheet(s.cr(), sheet).ok()); }, skill},
        {"an exam committee's list",
         [grades](Session& s) {
             groups::GroupPrint print;
             print.what = groups::Printout::GroupList;
             print.school = kSchool;
             print.group = kCommittee;
             print.grade_names = grades;
             // The destination is set again on the shared control each time, whatever the previous
             // kind left there.
             s.cr().set_destination(report::Destination::Printer);
             EXPECT_TRUE(groups::print_groups(s.cr(), s.store, print).ok());
         },
         QStringLiteral("سعد المشرف")},
        {"a class's exam committees",
         [grades](Session& s) {
             groups::GroupPrint print;
             print.what = groups::Printout::ClassList;
             print.school = kSchool;
             // This is class 1 of the first grade, the class whose students were added to the
             // committee.
             print.class_text = groups::class_text(grades[0], QStringLiteral("1"));
             print.grade_names = grades;
             s.cr().set_destination(report::Destination::Printer);
             EXPECT_TRUE(groups::print_groups(s.cr(), s.store, print).ok());
         },
         kCommittee},
        {"the designer's preview of a grade tab's class list",
         [](Session& s) {
             grade_tab(s, 0);
             highlight(s, "List2", "كشف أسماء الطلاب");
             options(s, true);
             designer_preview(s, [&] { s.find<QToolButton>("Image4")->click(); });
         },
         student(0)},
        {"the designer's preview of the teacher's forms",
         [](Session& s) {
             s.host.parts.Command23->click();
             // No teacher is chosen here, and the expected text is the first teacher's civil
             // number.
             designer_preview(s, [&] { s.find<QPushButton>("Command8")->click(); });
         },
         QStringLiteral("1100000001")},
    };
    const int n = int(std::size(kinds));

    // A single recorder serves every session and stays installed for the whole test.
    Recorder recorder;
    // What each kind prints in a fresh session.
    std::vector<Outcome> fresh;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // A new session per kind gives the reference output that each later run on the shared
        // control must match exactly.
        auto s = session(recorder);
        kind.run(*s);
        fresh.push_back(recorder.take());
        const Outcome& alone = fresh.back();
        EXPECT_TRUE(alone.messages.isEmpty()) << alone.messages.join("\n").toStdString();
        // Without a print there is nothing to compare against later, so the test stops.
        ASSERT_FALSE(alone.prints.isEmpty());
        EXPECT_TRUE(alone.prints.join("\n").contains(kind.printed))
            << kind.printed.toStdString() << "\n"
            << alone.prints.join("\n").toStdString();
    }

    const std::vector<int> order = every_pair_order(n);
    // With 16 kinds this makes 257 runs: the 256 ordered pairs plus the starting run.
    ASSERT_EQ(int(order.size()), n * n + 1);
    auto s = session(recorder);
    int spoiled = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const Kind& kind = kinds[order[i]];
        kind.run(*s);
        const Outcome after = recorder.take();
        // The first run has no predecessor. Its output is still taken, so it cannot mix into the
        // next comparison.
        if (i == 0) continue;
        const Outcome& alone = fresh[size_t(order[i])];
        // Messages and page-by-page texts must both equal the fresh ones, and the failure names
        // the kind that ran just before.
        if (after.messages != alone.messages || after.prints != alone.prints) {
            ++spoiled;
            ADD_FAILURE() << kind.what << "\n  after: " << kinds[order[i - 1]].what
                          << "\n  messages: " << after.messages.join(" | ").toStdString()
                          << "\n  prints: " << after.prints.size()
                          << " (fresh: " << alone.prints.size() << ")";
        }
    }
    // Totals the mismatches out of the n * n ordered pairs.
    EXPECT_EQ(spoiled, 0) << "of " << n * n << " pairs";
}

}  // namespace
}  // namespace tawlex
