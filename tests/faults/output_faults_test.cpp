// Documents and printouts whose target cannot be written: a message, a failure, and
// no half-written file left behind to be taken for the real one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/docx/docx_document.h"
#include "platform/docx/docx_output.h"
#include "platform/report/report_control.h"
#include "platform/settings.h"
#include "tests/faults/file_limit.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"
#include "utilities/report_designer/report_file.h"

using namespace tawlex;

namespace {

using test::RecordingOpener;

class EnvAt {
public:
    EnvAt(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvAt() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

docx::Document letter() {
    docx::Document doc;
    for (int i = 0; i < 40; ++i) {
        doc.insert_text(QString("سطر رقم %1 من الخطاب").arg(i));
        doc.insert_paragraph();
    }
    return doc;
}

class OutputFaults : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_app();
        ASSERT_TRUE(m_out.isValid());
        m_blocker = m_out.filePath("a-file");
        QFile f(m_blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QStringList files_in(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_out;
    QString m_blocker;  // a regular file: nothing can be made under it, even by root
};

}  // namespace

TEST_F(OutputFaults, DocxToAFolderThatCannotBeMade) {
    const auto saved = docx::save_new(letter(), m_blocker + "/Tawlex", "خطاب");
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().contains(m_blocker)) << saved.error().toStdString();

    // Through the hand-over the user sees it, and nothing is opened.
    EnvAt documents("TAWLEX_DOCUMENTS_DIR", m_blocker);
    RecordingOpener opener;
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, m_blocker);
    EXPECT_FALSE(docx::hand_over(letter(), "خطاب").ok());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(files_in(m_out.path()), QStringList{"a-file"});
}

TEST_F(OutputFaults, DocxOnAFullDiskLeavesNoFile) {
    const QString folder = m_out.filePath("Tawlex");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        test::FileSizeLimit full(1000);
        ASSERT_TRUE(full.ok());
        const auto saved = docx::save_new(letter(), folder, "خطاب");
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().contains("خطاب.docx")) << saved.error().toStdString();
    }
    EXPECT_TRUE(files_in(folder).isEmpty()) << files_in(folder).join(", ").toStdString();
    // With room again the same name is free.
    const auto saved = docx::save_new(letter(), folder, "خطاب");
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_TRUE(saved->endsWith("/خطاب.docx"));
}

// The class list printed to a PDF file whose folder cannot exist: the report control
// shows the failure and returns it.
TEST_F(OutputFaults, PdfToAFolderThatCannotBeMade) {
    test::TempDataFolder folder;
    test::add_student("مدرسة النور", "بدر علي", "1001", "الأول المتوسط", "1", 1);
    const QString report =
        QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("REPORT/كشف اسماء الطلاب.rpt");
    ASSERT_TRUE(QFile::exists(report));

    const QString target = m_blocker + "/list.pdf";
    report::PdfPrinter pdf(target);
    report::set_printer(&pdf);
    test::ScriptedDialogs dialogs;
    dialogs.expect_message(Answer::Ok, target);
    report::ReportControl cr;
    cr.set_destination(report::Destination::Printer);
    cr.set_report_file_name(report);
    const Status st = cr.run();
    report::set_printer(nullptr);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(files_in(m_out.path()), QStringList{"a-file"});
}

namespace {

QString roster_report() {
    return QDir(qEnvironmentVariable("TAWLEX_SEED_DIR")).filePath("REPORT/كشف اسماء الطلاب.rpt");
}

}  // namespace

// A print whose file the disk cannot hold: the user is told the disk is full, and what
// is left is never a cut PDF (no cross-reference table, so no pages) taken for a print:
// no file where there was none, the old file where there was one.
TEST_F(OutputFaults, APrintFileOnAFullDiskIsAMessageAndNeverACutFile) {
    test::TempDataFolder folder;
    for (int i = 0; i < 30; ++i) {
        test::add_student("مدرسة النور", QString("طالب رقم %1").arg(i), QString::number(1000 + i),
                          "الأول المتوسط", "1", i);
    }
    ASSERT_TRUE(QFile::exists(roster_report()));
    const QString out = m_out.filePath("prints");
    ASSERT_TRUE(QDir().mkpath(out));
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing a print" : "a new print");
        const QString target = QDir(out).filePath("list.pdf");
        QFile::remove(target);
        if (existed) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("%PDF-1.4 the print of before");
        }
        const QByteArray before = test::file_bytes(target);
        report::PdfPrinter pdf(target);
        report::set_printer(&pdf);
        report::ReportControl cr;
        cr.set_destination(report::Destination::Printer);
        cr.set_report_file_name(roster_report());
        test::ScriptedDialogs dialogs;
        dialogs.expect_message(Answer::Ok, "لا توجد مساحة كافية على القرص");
        Status printed;
        {
            test::FileSizeLimit full(8192);
            ASSERT_TRUE(full.ok());
            printed = cr.run();
        }
        report::set_printer(nullptr);
        EXPECT_FALSE(printed.ok());
        EXPECT_EQ(printed.kind(), FailureKind::Full);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(test::file_bytes(target), before);
        EXPECT_EQ(files_in(out), existed ? QStringList{"list.pdf"} : QStringList());

        // With room, the same print is a whole PDF.
        report::set_printer(&pdf);
        ASSERT_TRUE(cr.run().ok());
        report::set_printer(nullptr);
        const QByteArray whole = test::file_bytes(target);
        EXPECT_TRUE(whole.startsWith("%PDF"));
        EXPECT_TRUE(whole.contains("startxref"));
    }
}

// The writers of documents, settings and report files tell a full disk as a full disk,
// in Arabic and naming the file, never as "Unknown error" or a read-only file.
TEST_F(OutputFaults, AFullDiskIsToldAsAFullDisk) {
    test::TempDataFolder folder(false);
    const QString documents = m_out.filePath("Tawlex");
    ASSERT_TRUE(QDir().mkpath(documents));
    auto definition = designer::ReportFile().open(roster_report());
    ASSERT_TRUE(definition.ok()) << definition.error().toStdString();
    struct Case {
        const char* what;
        QString file;
        std::function<Status()> write;
    };
    const Case cases[] = {
        {"a Word document", QDir(documents).filePath("خطاب.docx"),
         [&] { return docx::save_new(letter(), documents, "خطاب").status(); }},
        {"the settings file", data_folder::settings_file(),
         [] {
             return settings::write_all({{"master1md", QString(9000, QChar(0x0645))}});
         }},
        {"a report file", m_out.filePath("تقرير.rpt"),
         [&] { return designer::ReportFile().save(*definition, m_out.filePath("تقرير.rpt")); }},
        {"a whole file", m_out.filePath("whole.bin"),
         [&] {
             Status why;
             write_file_atomically(m_out.filePath("whole.bin"), QByteArray(9000, 'x'), &why);
             return why;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Status written;
        {
            test::FileSizeLimit full(1000);
            ASSERT_TRUE(full.ok());
            written = c.write();
        }
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.kind(), FailureKind::Full) << written.error().toStdString();
        const QString sentence = written.error().section('\n', 0, -2);
        EXPECT_TRUE(sentence.contains("لا توجد مساحة كافية على القرص"))
            << written.error().toStdString();
        EXPECT_TRUE(sentence.contains(isolate_path(c.file)))
            << written.error().toStdString();
        EXPECT_FALSE(written.error().contains("Unknown error"));
        EXPECT_FALSE(sentence.contains("للقراءة فقط"));
        EXPECT_FALSE(QFile::exists(c.file));
    }
}
