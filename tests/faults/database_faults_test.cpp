// Databases another program holds, or that lack a table or half their pages: every
// operation ends with a message, and no row is half written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "platform/bidi_text.h"
#include "platform/data_control.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/mixer/fake_mixer.h"
#include "platform/mixer/mixer.h"
#include "platform/schema.h"
#include "platform/settings.h"
#include "printing/evaluation/skills_database.h"
#include "printing/groups/group_store.h"
#include "printing/rosters.h"
#include "shell/form1.h"
#include "tests/faults/file_limit.h"
#include "tests/faults/other_connection.h"
#include "tests/faults/unprivileged.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/purgel/purge.h"
#include "utilities/purgel/purgel_form.h"

using namespace tawlex;

namespace {

const QString kSchool = "مدرسة النور";
const QString kOther = "مدرسة الفجر";

using test::OtherConnection;

// A message a person reads: its first line says in Arabic what happened, with the file
// and any Latin word kept inside isolates; the engine's words only on a later line.
void expect_arabic_sentence(const QString& message, const QString& file) {
    const QString first = message.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(first.contains(isolate_path(file))) << message.toStdString();
    int depth = 0;
    for (const QChar c : first) {
        if (c == QChar(0x2068)) ++depth;
        if (c == QChar(0x2069)) --depth;
        if (depth == 0 && c.unicode() < 0x80 && c.isLetter()) {
            ADD_FAILURE() << "Latin text outside an isolate: " << message.toStdString();
            break;
        }
    }
}

QVector<QVariantList> all_students() {
    auto db = Database::open(data_folder::tevos_mdb());
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    auto rows = (*db)->query("SELECT rowid, * FROM student ORDER BY rowid");
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? *rows : QVector<QVariantList>();
}

class DatabaseFaults : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_app();
        for (int i = 0; i < 6; ++i) {
            test::add_student(i < 4 ? kSchool : kOther, QString("طالب %1").arg(i),
                              QString::number(1001 + i), "الأول المتوسط", "1", 1001 + i);
        }
        m_before = all_students();
        ASSERT_EQ(m_before.size(), 6);
    }

    test::TempDataFolder m_folder;
    QVector<QVariantList> m_before;
};

// Whatever lock the other connection holds, the school's rows are all deleted or all
// kept, and the caller gets the engine's reason. With a shared lock the deletions are
// made and only the commit is refused, the hardest case to undo.
TEST_F(DatabaseFaults, DeletionUnderAnotherConnectionsLockKeepsEveryRow) {
    using Lock = OtherConnection::Lock;
    for (Lock lock : {Lock::Shared, Lock::Reserved, Lock::Exclusive}) {
        SCOPED_TRACE(int(lock));
        OtherConnection other(data_folder::tevos_mdb(), lock);
        const auto deleted = purgel::delete_school_rows(purgel::Roster::Students, kSchool);
        ASSERT_FALSE(deleted.ok());
        EXPECT_TRUE(deleted.error().contains("locked")) << deleted.error().toStdString();
        other.release();
        EXPECT_EQ(all_students(), m_before);
    }
    // Once the other program lets go, the same call works.
    const auto deleted = purgel::delete_school_rows(purgel::Roster::Students, kSchool);
    ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    EXPECT_EQ(*deleted, 4);
}

// Rows written one by one through a record set inside a transaction: a lock that
// refuses the commit leaves none of them.
TEST_F(DatabaseFaults, RecordSetRowsOfARefusedCommitAreNotKept) {
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    OtherConnection other(data_folder::tevos_mdb(), OtherConnection::Lock::Shared);
    {
        Transaction transaction(**db);
        ASSERT_TRUE(transaction.begin_status().ok())
            << transaction.begin_status().error().toStdString();
        auto set = RecordSet::open(*db, "student");
        ASSERT_TRUE(set.ok()) << set.error().toStdString();
        for (int i = 0; i < 3; ++i) {
            set->add_new();
            set->set("arbic_name", QString("جديد %1").arg(i));
            set->set("school", kSchool);
            ASSERT_TRUE(set->update().ok());
        }
        const Status committed = transaction.commit();
        EXPECT_FALSE(committed.ok());
        EXPECT_FALSE(committed.error().isEmpty());
    }
    other.release();
    EXPECT_EQ(all_students(), m_before);
}

// A database without the table the program reads: every step says which table, and
// the window shows it instead of failing.
TEST_F(DatabaseFaults, MissingTableIsAMessage) {
    {
        auto db = Database::open(data_folder::tevos_mdb());
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)->exec("DROP TABLE student").ok());
        auto set = RecordSet::open(*db, "student");
        ASSERT_FALSE(set.ok());
        EXPECT_TRUE(set.error().contains("student")) << set.error().toStdString();
        EXPECT_TRUE((*db)->table_columns("student")->isEmpty());
    }
    for (const QString& error :
         {purgel::school_names(purgel::Roster::Students).error(),
          purgel::count_school_rows(purgel::Roster::Students, kSchool).error(),
          purgel::delete_school_rows(purgel::Roster::Students, kSchool).error()}) {
        EXPECT_TRUE(error.contains("student")) << error.toStdString();
    }

    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, "student");
    purgel::PurgelForm form;
    EXPECT_EQ(form.List1()->count(), 0);
    EXPECT_FALSE(form.Command1()->isEnabled());
}

// The window under a lock: the user is asked, the refusal is shown, the list and the
// rows stay.
TEST_F(DatabaseFaults, PurgelWindowShowsALockAndKeepsTheSchool) {
    test::ScriptedDialogs dialogs;
    purgel::PurgelForm form;
    const auto items = form.List1()->findItems(kSchool, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    form.List1()->setCurrentItem(items[0]);

    OtherConnection other(data_folder::tevos_mdb(), OtherConnection::Lock::Reserved);
    dialogs.expect_message(Answer::Yes, kSchool);
    dialogs.expect_message(Answer::Ok, "locked");
    form.Command1()->click();
    EXPECT_EQ(dialogs.pending(), 0);
    other.release();
    EXPECT_EQ(all_students(), m_before);
    EXPECT_EQ(form.List1()->count(), 2);
}

// A database file cut short (a copy interrupted, a full flash drive): opening or
// reading it is refused with a message, never a crash, at any length.
TEST_F(DatabaseFaults, TruncatedDatabaseFileIsRefused) {
    // Enough rows that the table spans pages beyond the first.
    for (int i = 0; i < 300; ++i) {
        test::add_student(kOther, QString("طالب إضافي %1 ").arg(i).repeated(4),
                          QString::number(5000 + i), "الثاني المتوسط", "2", 5000 + i);
    }
    QFile file(data_folder::tevos_mdb());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_GT(whole.size(), 8 * 4096);

    for (const qsizetype length : {qsizetype(0), qsizetype(50), qsizetype(100), qsizetype(4096),
                                   qsizetype(4096 + 1000), whole.size() / 2, whole.size() - 4096}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(length));
        file.close();
        auto db = Database::open(data_folder::tevos_mdb());
        if (!db.ok()) {
            EXPECT_FALSE(db.error().isEmpty());
            continue;
        }
        // A file cut to nothing opens as an empty database; one cut mid-table fails on
        // the pages that are gone.
        auto rows = (*db)->query("SELECT * FROM student");
        if (!rows.ok()) EXPECT_FALSE(rows.error().isEmpty());
        const auto names = purgel::school_names(purgel::Roster::Students);
        if (!names.ok()) EXPECT_FALSE(names.error().isEmpty());
    }
}

}  // namespace

namespace {

// Overwrites the middle of a file with bytes no page can hold.
void damage_middle(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 3 * 4096);
    file.seek(size / 2 - 2048);
    file.write(QByteArray(4096, '\xA5'));
}

}  // namespace

// Each way the engine refuses is told apart, in Arabic, naming the file, with the kind
// callers answer by (try again on busy) and the engine's words on a detail line only.
TEST_F(DatabaseFaults, EngineRefusalsAreArabicSentencesOfTheirKind) {
    for (int i = 0; i < 300; ++i) {
        test::add_student(kOther, QString("طالب إضافي %1 ").arg(i).repeated(4),
                          QString::number(5000 + i), "الثاني المتوسط", "2", 5000 + i);
    }
    const QString path = data_folder::tevos_mdb();
    struct Case {
        const char* what;
        std::function<Status()> run;
        FailureKind kind;
        const char* sentence;
    };
    const Case cases[] = {
        {"another program writes the file",
         [&] {
             OtherConnection other(path, OtherConnection::Lock::Exclusive);
             return Database::open(path).status();
         },
         FailureKind::Busy, "مستخدمة الآن من برنامج آخر"},
        {"another program is about to write",
         [&] {
             OtherConnection other(path, OtherConnection::Lock::Reserved);
             auto db = Database::open(path);
             if (!db.ok()) return db.status();
             return (*db)->exec("DELETE FROM student WHERE school = ?", {kSchool});
         },
         FailureKind::Busy, "مستخدمة الآن من برنامج آخر"},
        {"read-only",
         [&] {
             auto db = Database::open(path);
             if (!db.ok()) return db.status();
             (*db)->exec("PRAGMA query_only = 1");
             return (*db)->exec("UPDATE student SET fasel = ? WHERE school = ?", {"3", kSchool});
         },
         FailureKind::ReadOnly, "للقراءة فقط"},
        {"disk full",
         [&] {
             auto db = Database::open(path);
             if (!db.ok()) return db.status();
             test::FileSizeLimit full(QFileInfo(path).size());
             Status last;
             for (int i = 0; i < 200 && last.ok(); ++i) {
                 last = (*db)->exec("INSERT INTO student (arbic_name, school) VALUES (?, ?)",
                                    {QString(500, QChar(0x0645)), kSchool});
             }
             return last;
         },
         FailureKind::Full, "القرص"},
        {"missing table",
         [&] {
             auto db = Database::open(path);
             if (!db.ok()) return db.status();
             return (*db)->query("SELECT * FROM \"tech\"").status();
         },
         FailureKind::NotFound, "غير موجود"},
        {"missing file", [&] { return Database::open(data_folder::path("tevos3.mdb")).status(); },
         FailureKind::NotFound, "غير موجودة"},
        {"damaged pages",
         [&] {
             damage_middle(path);
             auto db = Database::open(path);
             if (!db.ok()) return db.status();
             return (*db)->query("SELECT count(*), max(arbic_name) FROM student").status();
         },
         FailureKind::Damaged, "تالف"},
        {"not a database",
         [&] {
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray("not a database at all ").repeated(400));
             file.close();
             return Database::open(path).status();
         },
         FailureKind::Damaged, "تالف"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Status failed = c.run();
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.kind(), c.kind) << failed.error().toStdString();
        EXPECT_EQ(failed.busy(), c.kind == FailureKind::Busy);
        EXPECT_TRUE(failed.error().section('\n', 0, 0).contains(QString::fromUtf8(c.sentence)))
            << failed.error().toStdString();
        expect_arabic_sentence(failed.error(), QString(c.what) == QString("missing file")
                                                   ? data_folder::path("tevos3.mdb")
                                                   : path);
    }
}

namespace {

// Answers every message box; the first that says a database is in use lets the other
// program go and asks to try again.
class ReleasingDialogs : public DialogSeam {
public:
    explicit ReleasingDialogs(std::function<void()> release) : m_release(std::move(release)) {
        set_dialogs(this);
    }
    ~ReleasingDialogs() override { set_dialogs(nullptr); }
    Answer message(const MessageRequest& r) override {
        messages.push_back(r);
        if (r.text.contains("مستخدمة الآن من برنامج آخر") && m_release) {
            EXPECT_EQ(r.buttons, Buttons::RetryCancel);
            std::exchange(m_release, nullptr)();
            return Answer::Retry;
        }
        return r.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> input(const InputRequest&) override { return std::nullopt; }
    QString file(const FileRequest&) override { return {}; }
    void beep() override {}
    std::vector<MessageRequest> messages;

private:
    std::function<void()> m_release;
};

}  // namespace

// A file another program holds is healthy: start-up and Purgel say it is in use, offer
// to try again, and go on once it is let go.
TEST_F(DatabaseFaults, ALockedDatabaseIsOfferedAgainAndTheRetryWorks) {
    auto mixer_state = mixer::full_fake_state();
    mixer::set_backend(mixer::make_fake_backend(mixer_state));
    struct Case {
        const char* what;
        QString file;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"start-up, students", data_folder::tevos_mdb(), [] { return Form1().Form_Load(); }},
        {"start-up, teachers", data_folder::tevos2_mdb(), [] { return Form1().Form_Load(); }},
        {"Purgel removing a school", data_folder::tevos_mdb(),
         [] {
             purgel::PurgelForm form;
             const auto items = form.List1()->findItems(kSchool, Qt::MatchExactly);
             if (items.size() != 1) return false;
             form.List1()->setCurrentItem(items[0]);
             form.Command1()->click();
             return form.List1()->findItems(kSchool, Qt::MatchExactly).isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = std::make_unique<OtherConnection>(c.file, OtherConnection::Lock::Exclusive);
        ReleasingDialogs dialogs([&other] { other.reset(); });
        EXPECT_TRUE(c.run());
        EXPECT_EQ(other, nullptr) << "the lock was never reported";
        for (const MessageRequest& m : dialogs.messages) {
            EXPECT_FALSE(m.text.contains("ليس قاعدة بيانات")) << m.text.toStdString();
        }
    }
    mixer::set_backend(nullptr);
}

// Every database the program makes comes into place whole or not at all: on a full disk
// none is left behind (empty, it would stop every later start), the next try makes it,
// and an empty file an older version left is made again.
TEST(DatabaseCreation, ADatabaseIsMadeWholeOrNotAtAll) {
    struct Case {
        const char* file;
        std::function<Status()> make;
        const char* table;
    };
    const Case cases[] = {
        {"tevos.mdb", [] { return schema::ensure_databases(); }, "student"},
        {"tevos2.mdb", [] { return schema::ensure_databases(); }, "tech"},
        {"gma.mdb", [] { return groups::ensure_group_database("gma.mdb"); }, "PRINTREPORT"},
        {"gma2.mdb", [] { return groups::ensure_group_database("gma2.mdb"); }, "bean"},
        {"dox/mharah.mdb", [] { return evaluation::ensure_mharah_database(); }, "max"},
    };
    for (const Case& c : cases) {
        for (const bool left_empty : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (left_empty ? ", empty file left" : ", full disk"));
            test::TempDataFolder folder(false);
            const QString path = data_folder::path(QString::fromLatin1(c.file));
            const QString in_folder = QFileInfo(path).absolutePath();
            if (left_empty) {
                ASSERT_TRUE(QDir().mkpath(in_folder));
                QFile empty(path);
                ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
            } else {
                test::FileSizeLimit full(1000);
                ASSERT_TRUE(full.ok());
                const Status made = c.make();
                ASSERT_FALSE(made.ok());
                EXPECT_FALSE(QFileInfo::exists(path));
                EXPECT_EQ(QDir(in_folder).entryList(QDir::Files), QStringList())
                    << "nothing half made is left";
            }
            const Status made = c.make();
            ASSERT_TRUE(made.ok()) << made.error().toStdString();
            auto db = Database::open(path);
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            EXPECT_FALSE((*db)->table_columns(QString::fromLatin1(c.table))->isEmpty());
        }
    }
}

// A student table with damaged pages: every list read from it is a failure naming the
// database, never an empty list; the main window says so once when it starts and again
// when the print button is pressed, instead of showing empty lists that print nothing.
TEST_F(DatabaseFaults, AReadThatFailsNamesTheDatabaseAndIsNeverAnEmptyList) {
    for (int i = 0; i < 300; ++i) {
        test::add_student(kSchool, QString("طالب إضافي %1 ").arg(i).repeated(4),
                          QString::number(5000 + i), "الأول المتوسط", "1", 5000 + i);
    }
    const QString tevos = isolate_path(data_folder::tevos_mdb());
    const QString tevos2 = isolate_path(data_folder::tevos2_mdb());
    damage_middle(data_folder::tevos_mdb());
    {
        auto db = Database::open(data_folder::tevos2_mdb());
        // A teachers' table of another program's making: no name column to list.
        ASSERT_TRUE((*db)->exec("DROP TABLE tech").ok());
        ASSERT_TRUE((*db)->exec("CREATE TABLE tech (sn TEXT, school TEXT)").ok());
    }
    struct Case {
        const char* what;
        Status read;
        QString file;
    };
    const Case cases[] = {
        {"grades", rosters::grades_of_school(kSchool).status(), tevos},
        {"classes", rosters::classes_of_grade(kSchool, "الأول المتوسط").status(), tevos},
        {"students", rosters::student_names({kSchool}).status(), tevos},
        {"group members", groups::students_for(kSchool, "الأول المتوسط", "1").status(), tevos},
        {"teachers", rosters::teacher_names(kSchool).status(), tevos2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.read.ok());
        EXPECT_TRUE(c.read.error().section('\n', 0, 0).contains(c.file))
            << c.read.error().toStdString();
    }

    auto mixer_state = mixer::full_fake_state();
    mixer::set_backend(mixer::make_fake_backend(mixer_state));
    {
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, tevos);
        Form1 form;
        ASSERT_TRUE(form.Form_Load());
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(dialogs.messages().back().text.contains("تالف"));
        QCoreApplication::processEvents();  // the start is over

        dialogs.expect_message(Answer::Ok, tevos);
        form.parts().Command2->click();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    mixer::set_backend(nullptr);
}

namespace {

// The data folder and tevos.mdb handed to the ordinary user the test acts as, so that it
// can make them read-only and writable again as their owner would.
void hand_data_folder_over() {
    const QString folder = data_folder::root();
    // The temporary folder above it is root's alone; the user must pass through it.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(folder).absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther));
    ASSERT_TRUE(test::Unprivileged::hand_over(folder, 0755));
    ASSERT_TRUE(test::Unprivileged::hand_over(data_folder::tevos_mdb(), 0644));
}

void set_writable(bool writable) {
    ASSERT_EQ(::chmod(QFile::encodeName(data_folder::root()).constData(), writable ? 0755 : 0555),
              0);
    ASSERT_EQ(
        ::chmod(QFile::encodeName(data_folder::tevos_mdb()).constData(), writable ? 0644 : 0444),
        0);
}

}  // namespace

// A data folder that was read-only when a connection was opened (a copy from a CD, a
// share mounted read-only): the engine opened the file for reading only. Once the folder
// can be written again, the same connection's next write works, without a restart; while
// it cannot, the write is refused as read-only.
TEST_F(DatabaseFaults, AConnectionOpenedReadOnlyWritesOnceTheFolderIsWritable) {
    test::add_header_school(kSchool);
    hand_data_folder_over();
    test::Unprivileged user;
    ASSERT_TRUE(user.ok());

    struct Case {
        const char* what;
        // Opens what the program keeps open, and gives the write it later makes there.
        std::function<std::function<Status()>()> open;
        std::function<void()> expect_written;
    };
    std::shared_ptr<Database> db;
    DataControl header;
    QLineEdit year;
    const Case cases[] = {
        {"a statement",
         [&]() -> std::function<Status()> {
             auto opened = Database::open(data_folder::tevos_mdb());
             EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
             db = opened.ok() ? *opened : nullptr;
             return [&] {
                 return db->exec("UPDATE student SET fasel = ? WHERE school = ?", {"3", kSchool});
             };
         },
         [&] {
             EXPECT_EQ(
                 db->query("SELECT count(*) FROM student WHERE fasel = '3'")->at(0).at(0).toInt(),
                 4);
         }},
        {"rows of a transaction",
         [&]() -> std::function<Status()> {
             auto opened = Database::open(data_folder::tevos_mdb());
             EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
             db = opened.ok() ? *opened : nullptr;
             return [&] {
                 Transaction transaction(*db);
                 if (!transaction.begin_status().ok()) return transaction.begin_status();
                 auto set = RecordSet::open(db, "student");
                 if (!set.ok()) return set.status();
                 set->add_new();
                 set->set("arbic_name", "طالب جديد");
                 set->set("school", kSchool);
                 if (Status s = set->update(); !s.ok()) return s;
                 return transaction.commit();
             };
         },
         [&] {
             EXPECT_EQ(
                 db->query("SELECT count(*) FROM student WHERE arbic_name = 'طالب جديد'")
                     ->at(0)
                     .at(0)
                     .toInt(),
                 1);
         }},
        {"a bound box of a data control",
         [&]() -> std::function<Status()> {
             header.set_source(data_folder::tevos_mdb(), "تنسيق");
             header.bind(&year, "العام الدراسي");
             const Status opened = header.refresh();
             EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
             // Each try reads the row afresh, as the stage icons do before they save.
             return [&] {
                 if (Status read = header.refresh(); !read.ok()) return read;
                 year.setText("1447");
                 return header.move_first();
             };
         },
         [&] {
             ASSERT_TRUE(header.refresh().ok());
             EXPECT_EQ(year.text(), "1447");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_writable(false);
        const std::function<Status()> write = c.open();
        ASSERT_TRUE(write);
        const Status refused = write();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.kind(), FailureKind::ReadOnly) << refused.error().toStdString();

        set_writable(true);
        const Status written = write();
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        c.expect_written();
        db.reset();
    }
}

// The settings panel's save, the first one refused because the data folder was read-only
// when the program started: pressed again once the folder can be written, it saves.
TEST_F(DatabaseFaults, ASettingsSaveRefusedOnAReadOnlyFolderWorksWhenPressedAgain) {
    ASSERT_TRUE(settings::write_all({{"name", "user1"},
                                     {"password", "pw1"},
                                     {"MHARAH", "A"},
                                     {"master1md", kSchool}})
                    .ok());
    test::add_header_school(kSchool);
    hand_data_folder_over();
    // The settings file is replaced in the folder; the protection key is the user's.
    const QString key = protected_value::key_file_path();
    for (const QString& path : {QFileInfo(QFileInfo(key).absolutePath()).absolutePath(),
                                QFileInfo(key).absolutePath()})
        ASSERT_TRUE(test::Unprivileged::hand_over(path, 0755));
    ASSERT_TRUE(test::Unprivileged::hand_over(key, 0600));
    test::Unprivileged user;
    ASSERT_TRUE(user.ok());
    set_writable(false);

    auto mixer_state = mixer::full_fake_state();
    mixer::set_backend(mixer::make_fake_backend(mixer_state));
    {
        test::ScriptedDialogs dialogs;
        // The start copies the stage's school into the header row: refused too. Before the
        // user did anything, what the user learns is that the folder can only be read, so
        // nothing will be saved until it can be written; not a refused change and its
        // statement.
        dialogs.expect_message(Answer::Ok, "للقراءة فقط");
        Form1 form;
        ASSERT_TRUE(form.Form_Load());
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text,
                  QStringLiteral("مجلد البيانات %1 للقراءة فقط، فلن يحفظ شيء مما تفعله في "
                                 "البرنامج حتى يسمح بالكتابة في المجلد وملفاته")
                      .arg(isolate_path(data_folder::root())));
        dialogs.expect_input(QString());
        ASSERT_EQ(form.Image5_Click(), Form1::PasscodeOutcome::PanelShown);
        form.parts().Text2->setText("المدير");
        form.parts().Text4->setText("المرشد");
        form.parts().Text5->setText("1447");
        auto* panel = form.findChild<QWidget*>("Frame1");
        ASSERT_NE(panel, nullptr);

        dialogs.expect_message(Answer::Ok, "للقراءة فقط");
        form.Command10_Click();
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(panel->isHidden());

        set_writable(true);
        form.Command10_Click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(panel->isHidden());
    }
    mixer::set_backend(nullptr);
    auto db = Database::open(data_folder::tevos_mdb());
    ASSERT_TRUE(db.ok());
    const auto header = (*db)->query("SELECT * FROM \"تنسيق\"");
    ASSERT_TRUE(header.ok() && header->size() == 1);
    EXPECT_EQ(header->at(0).value(0).toString(), kSchool);
    EXPECT_EQ(header->at(0).value(1).toString(), "1447");
    EXPECT_EQ(header->at(0).value(2).toString(), "المدير");
    EXPECT_EQ(settings::read("master1mo"), "المدير");
}
