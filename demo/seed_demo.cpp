// Fills the data folder named by TAWLEX_DATA_DIR with a primary school, its
// portal account and a few classes of made-up students and teachers, so a
// newcomer sees a working main window. A folder that already has tevos.mdb is
// left as it is. With --portal BASE the portal addresses point at the sample
// portal serving at BASE (written at every run: its port changes).
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace tawlex;

namespace {

const char* const kFirst[] = {"عبدالرحمن", "خالد", "أحمد", "نواف", "مشاري", "محمود", "بدر",
                              "زياد", "مصطفى", "سعد", "حمد", "عثمان", "فهد", "سلمان", "يوسف"};
const char* const kFather[] = {"محمد", "عبدالله", "ياسر", "بندر", "عادل", "طارق", "منصور"};
const char* const kFamily[] = {"الغامدي", "القحطاني", "الحضرمي", "الزهراني", "السبيعي",
                               "العنزي", "الرشيدي", "الشهري", "البقمي", "الحربي", "العتيبي"};

int fail(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TAWLEX_DATA_DIR")) return fail("TAWLEX_DATA_DIR is not set");
    const QStringList args = app.arguments();
    const int portal_arg = int(args.indexOf("--portal"));
    if (portal_arg > 0 && portal_arg + 1 < args.size()) {
        QDir().mkpath(data_folder::root());
        const QString base = args[portal_arg + 1];
        settings::write("useweb1", base + "Login.aspx");
        settings::write("useweb2", base + "EduWavek12Portal/HomePage.aspx");
    }
    if (QFileInfo::exists(data_folder::tevos_mdb())) return 0;
    QString error;
    if (!data_folder::ensure_seeded(&error)) return fail(error);
    if (Status s = schema::ensure_databases(); !s.ok()) return fail(s.error());

    const QString school = "مدرسة النموذجية الابتدائية";
    settings::write("name", "demo.user");
    settings::write("password", "demo-password");
    settings::write("pass", "");
    settings::write("MHARAH", "A");
    settings::write("MHARAH_bak", "A");
    settings::write("master1", "0");
    settings::write("master1md", school);
    settings::write("master1mo", "سعد بن محمد العمري");
    settings::write("master1mr", "ناصر بن علي القرني");

    auto db = Database::open(data_folder::tevos_mdb());
    if (!db.ok()) return fail(db.error());
    Transaction t(**db);
    (*db)->exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\", \"المدير\", \"ألمرشد\") "
                "VALUES (?, ?, ?, ?)",
                {school, "1447", "سعد بن محمد العمري", "ناصر بن علي القرني"});
    const QStringList grades = {"الأول الابتدائي", "الثاني الابتدائي", "الثالث الابتدائي",
                                "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    int nm = 1001, k = 0;
    for (const QString& grade : grades) {
        for (int fasel = 1; fasel <= 2; ++fasel) {
            for (int i = 0; i < 8; ++i, ++k) {
                const QString name = QString("%1 %2 %3")
                                         .arg(kFirst[k % 15], kFather[(k / 3) % 7], kFamily[(k * 7) % 11]);
                const bool resident = k % 9 == 4;
                const QString number =
                    QString::number((resident ? 2000000000LL : 1000000000LL) + 48271LL * (k + 1));
                (*db)->exec("INSERT INTO student (arbic_name, english_name, number, nzam, safe, qesm, "
                            "fasel, enrol_status, nm, school) VALUES (?,?,?,?,?,?,?,?,?,?)",
                            {name, "", number, "A انتظام", grade, "عام", QString::number(fasel),
                             "منتظم", nm++, school});
                (*db)->exec("INSERT INTO phone (number, gwal, sd, sm, sy, ginseah) VALUES (?,?,?,?,?,?)",
                            {number, QString("05%1").arg(10000000 + k * 7919), QString::number(k % 28 + 1),
                             QString::number(k % 12 + 1), QString::number(1435 + k % 4),
                             resident ? "اليمن" : "السعودية"});
            }
        }
    }
    if (Status s = t.commit(); !s.ok()) return fail(s.error());

    auto db2 = Database::open(data_folder::tevos2_mdb());
    if (!db2.ok()) return fail(db2.error());
    const char* const teachers[][4] = {
        {"t1001", "سالم بن عبدالله الدوسري", "0551234567", "لغة عربية"},
        {"t1002", "ماجد بن سعيد المالكي", "0557654321", "رياضيات"},
        {"t1003", "فيصل بن خالد الشمري", "0553456789", "علوم"},
        {"t1004", "عبدالعزيز بن ناصر الحربي", "0559876543", "دراسات اسلامية"},
    };
    for (const auto& row : teachers) {
        (*db2)->exec("INSERT INTO tech (sn, name, gwall, \"حالة التوظيف\", \"العمل الحالي\", "
                     "\"مجال التدريس\", \"التخصص\", school) VALUES (?,?,?,?,?,?,?,?)",
                     {row[0], row[1], row[2], "على رأس العمل", "معلم", row[3], row[3], school});
    }
    std::printf("demo data folder ready: %s\n", data_folder::root().toUtf8().constData());
    return 0;
}
