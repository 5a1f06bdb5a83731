/*
 * Builds the demo school from a JSON fixture compiled into the program's resources. portal_fixture
 * loads and parses that fixture. seed_school prepares the data folder, databases and settings,
 * then writes the header row and the students with their phone rows into tevos and the teachers
 * into tevos2. listed filters the fixture's arrays before add_students and add_teachers insert
 * them, and both run inside transactions that are committed only after every row is in.
 * write_portal_addresses is separate from the seeding and only writes two settings built from a
 * base address.
 */
#include "demo/demo_school.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QVector>
#include <array>

#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/schema.h"
#include "platform/settings.h"

// Resources of a static library are registered by hand.
static void init_demo_fixture() { Q_INIT_RESOURCE(demo); }

namespace tawlex::demo {
namespace {

const QString kSchool = QStringLiteral("مدرسة النموذجية الابتدائية");
const QString kPrincipal = QStringLiteral("سعد بن محمد العمري");
const QString kCounsellor = QStringLiteral("ناصر بن علي القرني");

// Puts the step in front of the failed status's message: step "settings" with error "locked" gives
// "settings: locked".
Status failed(const QString& step, const Status& status) {
    return Status::fail(step + QStringLiteral(": ") + status.error());
}

// The people a names pull takes from the portal's list: the active ones (students:
// also still studying).
QVector<QJsonObject> listed(const QJsonObject& fixture, const char* kind) {
    QVector<QJsonObject> out;
    for (const QJsonValue& v : fixture.value(QLatin1String(kind)).toArray()) {
        const QJsonObject o = v.toObject();
        // A missing "active" or "continuing" key counts as true, so an entry is dropped only when
        // one of them is explicitly false. Teachers without a "continuing" key are judged on
        // "active" alone, and a non-object entry becomes an empty object that passes.
        if (o.value("active").toBool(true) && o.value("continuing").toBool(true)) out.append(o);
    }
    return out;
}

QString text(const QJsonObject& o, const char* key) {
    // A missing or non-string value gives an empty string, not an error.
    return o.value(QLatin1String(key)).toString();
}

// An absent value goes in as a null variant rather than as an empty string.
QVariant text_or_null(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// A Hijri input's dd/mm/yyyy as the day, month and year a phone row keeps; all null
// when the input is empty.
std::array<QVariant, 3> date_parts(const QString& dmy) {
    if (dmy.isEmpty()) return {};
    // Fixed offsets with no checks: characters 0–1, 3–4 and 6–9 become day, month and year. Input
    // in any other shape yields whatever characters sit at those offsets.
    return {dmy.mid(0, 2), dmy.mid(3, 2), dmy.mid(6, 4)};
}

// The header row, the students as a names pull stores them, and for each the phone
// row a detail pull stores from the portal's edit page.
Status add_students(Database& db, const QVector<QJsonObject>& students) {
    // One header row per seed, holding the same school name that every student and teacher row
    // gets.
    if (Status s = db.exec("INSERT INTO \"تنسيق\" (\"اسم المدرسة\", \"العام الدراسي\", \"المدير\", "
                           "\"ألمرشد\") VALUES (?, ?, ?, ?)",
                           {kSchool, "1447", kPrincipal, kCounsellor});
        !s.ok())
        return failed(QStringLiteral("school header row"), s);
    // nm numbers students in fixture order from 1001, so the third listed student gets 1003.
    int nm = 1001;
    for (const QJsonObject& o : students) {
        const QString number = text(o, "number");
        if (Status s = db.exec(
                "INSERT INTO student (arbic_name, english_name, number, nzam, safe, "
                "qesm, fasel, enrol_status, nm, school) VALUES "
                "(?,?,?,?,?,?,?,?,?,?)",
                {text(o, "name"), text(o, "english_name"), number,
                 QStringLiteral("A ") + text(o, "study_system"), text(o, "grade"), text(o, "track"),
                 text(o, "class"), text(o, "enrol_status"), nm++, kSchool});
            !s.ok())
            return failed(QStringLiteral("student ") + number, s);
        const QString nationality = text(o, "nationality");
        // A student whose nationality equals the literal compared here gets null residence day,
        // month and year. Any other student gets them split from residence_date, which are null
        // too when that is empty.
        const auto residence = nationality == QStringLiteral("السعودية")
                                   ? std::array<QVariant, 3>{}
                                   : date_parts(text(o, "residence_date"));
        const auto birth = date_parts(text(o, "birth_date"));
        const QString mobile = text(o, "mobile");
        // A non-empty mobile is stored with a "0" in front; an empty one is stored as null. Any
        // failed insert returns at once, leaving the earlier rows for the caller's transaction to
        // undo.
        if (Status s = db.exec(
                "INSERT INTO phone (number, ginseah, fd, fm, fy, sd, sm, sy, phone1, phone2, gwal) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {number, text_or_null(nationality), residence[0], residence[1], residence[2],
                 birth[0], birth[1], birth[2], text_or_null(text(o, "telephone1")),
                 text_or_null(text(o, "telephone2")),
                 mobile.isEmpty() ? QVariant() : QVariant(QStringLiteral("0") + mobile)});
            !s.ok())
            return failed(QStringLiteral("phone row of student ") + number, s);
    }
    return {};
}

// The teachers as a names pull stores them.
Status add_teachers(Database& db, const QVector<QJsonObject>& teachers) {
    for (const QJsonObject& o : teachers) {
        // The user_name goes into sn, and the mobile goes into gwall as it stands, without the "0"
        // that students' mobiles get.
        if (Status s = db.exec("INSERT INTO tech (sn, name, gwall, \"حالة التوظيف\", \"العمل "
                               "الحالي\", \"مجال التدريس\", \"التخصص\", school) VALUES "
                               "(?,?,?,?,?,?,?,?)",
                               {text(o, "user_name"), text(o, "name"), text(o, "mobile"),
                                text(o, "employment_status"), text(o, "current_work"),
                                text(o, "teaching_field"), text(o, "specialty"), kSchool});
            !s.ok())
            return failed(QStringLiteral("teacher ") + text(o, "user_name"), s);
    }
    return {};
}

}  // namespace

Result<QJsonObject> portal_fixture() {
    // The static initialiser registers the resources on the first call only; C++ guarantees it
    // runs once, even with concurrent callers.
    static const bool ready = (init_demo_fixture(), true);
    (void)ready;
    QFile file(QStringLiteral(":/demo/portal_fixture.json"));
    if (!file.open(QIODevice::ReadOnly)) return Status::fail(QStringLiteral("no portal fixture"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A document whose root is not an object also fails. When it parsed cleanly, the message
    // carries the parse error's no-error text.
    if (!doc.isObject())
        return Status::fail(QStringLiteral("portal fixture: ") + error.errorString());
    return doc.object();
}

QString school_name() { return kSchool; }

Status write_portal_addresses(const QString& base) {
    // The root is created first, since this can run before seed_school has set the folder up;
    // mkpath's result is not checked.
    QDir().mkpath(data_folder::root());
    return settings::write_all(
        {{"useweb1", base + "Login.aspx"}, {"useweb2", base + "EduWavek12Portal/HomePage.aspx"}});
}

Status seed_school() {
    auto fixture = portal_fixture();
    // The fixture is loaded before anything touches the data folder, so a missing or broken
    // fixture leaves the folder as it was.
    if (!fixture.ok()) return fixture.status();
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
    // Students and teachers are each filtered from their own array key, and each goes into its own
    // database under its own transaction.
    if (Status s = add_students(**tevos, listed(*fixture, "students")); !s.ok()) return s;
    if (Status s = add_teachers(**tevos2, listed(*fixture, "teachers")); !s.ok()) return s;
    if (Status s = students.commit(); !s.ok()) return failed(QStringLiteral("tevos.mdb"), s);
    return teachers.commit();
}

}  // namespace tawlex::demo
