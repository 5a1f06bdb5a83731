// The reports shipped in the seed load in the engine and have display names,
// and a shipped class list of a demo class prints its students to a PDF.
#include "platform/codepage.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/report/report_control.h"
#include "platform/report/report_definition.h"
#include "platform/settings.h"
#include "printing/report_folders.h"
#include "tests/printing/fake_host.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// The PDF's text as pdftotext gives it, in Unicode's compatibility form (Qt
// writes Arabic as presentation forms), without direction marks and without
// blanks (pdftotext moves them around in right-to-left lines).
QString flat(QString text);

QString pdf_text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (char16_t mark : {0x200E, 0x200F, 0x061C, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E})
        text.remove(QChar(mark));
    return flat(text);
}

QString flat(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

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

}  // namespace
}  // namespace tawlex
