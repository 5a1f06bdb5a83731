#include "demo/demo_school.h"

#include <QDir>
#include <QStringList>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/settings.h"

namespace tawlex::demo {
namespace {

const char* const kFirst[] = {"عبدالرحمن", "خالد", "أحمد", "نواف",  "مشاري", "محمود", "بدر", "زياد",
                              "مصطفى",     "سعد",  "حمد",  "عثمان", "فهد",   "سلمان", "يوسف"};
const char* const kFather[] = {"محمد", "عبدالله", "ياسر", "بندر", "عادل", "طارق", "منصور"};
const char* const kFamily[] = {"الغامدي", "القحطاني", "الحضرمي", "الزهراني", "السبيعي", "العنزي",
                               "الرشيدي", "الشهري",   "البقمي",  "الحربي",   "العتيبي"};

const QString kSchool = QStringLiteral("مدرسة النموذجية الابتدائية");
const QString kPrincipal = QStringLiteral("سعد بن محمد العمري");
const QString kCounsellor = QStringLiteral("ناصر بن علي القرني");

Status failed(const QString& step, const Status& status) {
    return Status::fail(step + QStringLiteral(": ") + status.error());
}

// The header row, 96 students in twelve classes and a phone row for each.
Status add_students(Database& db) {
    if (Status s = db.exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\", \"المدير\", "
                           "\"ألمرشد\") VALUES (?, ?, ?, ?)",
                           {kSchool, "1447", kPrincipal, kCounsellor});
        !s.ok())
        return failed(QStringLiteral("school header row"), s);
    const QStringList grades = {"الأول الابتدائي",  "الثاني الابتدائي", "الثالث الابتدائي",
                                "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    int nm = 1001, k = 0;
    for (const QString& grade : grades) {
        for (int fasel = 1; fasel <= 2; ++fasel) {
            for (int i = 0; i < 8; ++i, ++k) {
                const QString name =
                    QString("%1 %2 %3")
                        .arg(kFirst[k % 15], kFather[(k / 3) % 7], kFamily[(k * 7) % 11]);
                const bool resident = k % 9 == 4;
                const QString number =
                    QString::number((resident ? 2000000000LL : 1000000000LL) + 48271LL * (k + 1));
                if (Status s = db.exec("INSERT INTO student (arbic_name, english_name, number, "
                                       "nzam, safe, qesm, fasel, enrol_status, nm, school) VALUES "
                                       "(?,?,?,?,?,?,?,?,?,?)",
                                       {name, "", number, "A انتظام", grade, "عام",
                                        QString::number(fasel), "منتظم", nm++, kSchool});
                    !s.ok())
                    return failed(QStringLiteral("student ") + number, s);
                if (Status s =
                        db.exec("INSERT INTO phone (number, gwal, sd, sm, sy, ginseah) VALUES "
                                "(?,?,?,?,?,?)",
                                {number, QString("05%1").arg(10000000 + k * 7919),
                                 QString::number(k % 28 + 1), QString::number(k % 12 + 1),
                                 QString::number(1435 + k % 4), resident ? "اليمن" : "السعودية"});
                    !s.ok())
                    return failed(QStringLiteral("phone row of student ") + number, s);
            }
        }
    }
    return {};
}

Status add_teachers(Database& db) {
    const char* const teachers[][4] = {
        {"t1001", "سالم بن عبدالله الدوسري", "0551234567", "لغة عربية"},
        {"t1002", "ماجد بن سعيد المالكي", "0557654321", "رياضيات"},
        {"t1003", "فيصل بن خالد الشمري", "0553456789", "علوم"},
        {"t1004", "عبدالعزيز بن ناصر الحربي", "0559876543", "دراسات اسلامية"},
    };
    for (const auto& row : teachers) {
        if (Status s =
                db.exec("INSERT INTO tech (sn, name, gwall, \"حالة التوظيف\", \"العمل "
                        "الحالي\", \"مجال التدريس\", \"التخصص\", school) VALUES "
                        "(?,?,?,?,?,?,?,?)",
                        {row[0], row[1], row[2], "على رأس العمل", "معلم", row[3], row[3], kSchool});
            !s.ok())
            return failed(QStringLiteral("teacher ") + QString::fromUtf8(row[0]), s);
    }
    return {};
}

}  // namespace

Status write_portal_addresses(const QString& base) {
    QDir().mkpath(data_folder::root());
    return settings::write_all(
        {{"useweb1", base + "Login.aspx"}, {"useweb2", base + "EduWavek12Portal/HomePage.aspx"}});
}

Status seed_school() {
    QString error;
    if (!data_folder::ensure_seeded(&error)) return Status::fail(error);
    if (Status s = schema::ensure_databases(); !s.ok()) return s;
    if (Status s = settings::write_all({{"name", "demo.user"},
                                        {"password", "demo-password"},
                                        {"pass", ""},
                                        {"MHARAH", "A"},
                                        {"MHARAH_bak", "A"},
                                        {"master1", "0"},
                                        {"master1md", kSchool},
                                        {"master1mo", kPrincipal},
                                        {"master1mr", kCounsellor}});
        !s.ok())
        return failed(QStringLiteral("settings"), s);

    auto tevos = Database::open(data_folder::tevos_mdb());
    if (!tevos.ok()) return tevos.status();
    auto tevos2 = Database::open(data_folder::tevos2_mdb());
    if (!tevos2.ok()) return tevos2.status();
    // Both transactions stay open until every row is in: a failure rolls back both.
    Transaction students(**tevos);
    if (!students.begin_status().ok()) return students.begin_status();
    Transaction teachers(**tevos2);
    if (!teachers.begin_status().ok()) return teachers.begin_status();
    if (Status s = add_students(**tevos); !s.ok()) return s;
    if (Status s = add_teachers(**tevos2); !s.ok()) return s;
    if (Status s = students.commit(); !s.ok()) return failed(QStringLiteral("tevos.mdb"), s);
    return teachers.commit();
}

}  // namespace tawlex::demo
