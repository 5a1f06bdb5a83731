/*
 * Reads and writes the settings panel's keys, each stage's school keys and the one header row of
 * the school table. Every key write goes through write_keys as a single settings::write_all call.
 * save_settings_and_header ties the two stores together: it keeps a copy of the settings file,
 * writes the header row inside a transaction, writes the keys, then commits, and puts the copy
 * back if the commit fails.
 */
#include "settings_store.h"

#include "installation.h"
#include "platform/atomic_file.h"
#include "platform/bidi_text.h"
#include "platform/data_folder.h"
#include "platform/settings.h"

#include <QFile>
#include <QPair>
#include <QVector>

namespace tawlex {
namespace {

using Keys = QVector<QPair<QString, QString>>;

// One replace of the settings file for the whole save, reset or switch: a failure
// part-way can never leave some keys new and others old.
Status write_keys(const Keys& keys) { return settings::write_all(keys); }

}  // namespace

StageSchool read_stage_school(int n) {
    return {settings::read(school_key(n)), settings::read(principal_key(n)),
            settings::read(counsellor_key(n))};
}

PanelSettings read_panel_settings() {
    PanelSettings p;
    p.useweb1 = settings::read("useweb1");
    p.useweb2 = settings::read("useweb2");
    p.name = settings::read("name");
    p.password = settings::read("password");
    p.pass = settings::read("pass");
    // profiles[0..3] hold master1..master4, so the index is the stage number minus one.
    for (int n = 1; n <= 4; ++n) p.profiles[std::size_t(n - 1)] = settings::read(profile_key(n));
    return p;
}

Status save_panel_settings(const PanelSettings& v, const Stage& stage, const StageSchool& school) {
    Keys keys = {{"useweb1", v.useweb1}, {"useweb2", v.useweb2}, {"name", v.name},
                 {"password", v.password}, {"pass", v.pass}};
    for (int n = 1; n <= 4; ++n) keys.push_back({profile_key(n), v.profiles[std::size_t(n - 1)]});
    // A save also makes the chosen stage current under MHARAH, and it writes school keys only
    // under that stage's number; other stages keep theirs.
    keys.push_back({"MHARAH", stage.letter});
    keys.push_back({school_key(stage.number), school.school});
    keys.push_back({principal_key(stage.number), school.principal});
    keys.push_back({counsellor_key(stage.number), school.counsellor});
    return write_keys(keys);
}

Status reset_settings(const QString& useweb1, const QString& useweb2) {
    // MHARAH is emptied, so current_stage() gives nullptr until a stage is chosen again.
    Keys keys = {{"useweb1", useweb1}, {"useweb2", useweb2}, {"name", QString()},
                 {"password", QString()}, {"pass", installation::default_passcode()},
                 {"MHARAH", QString()}};
    for (int n = 1; n <= 4; ++n) {
        keys.push_back({profile_key(n), QString()});
        keys.push_back({school_key(n), QString()});
        keys.push_back({counsellor_key(n), QString()});
        keys.push_back({principal_key(n), QString()});
    }
    return write_keys(keys);
}

Status switch_stage(const QString& letter) {
    // MHARAH is read before the write, so MHARAH_bak holds the letter just left; a second switch
    // overwrites it.
    return write_keys({{"MHARAH_bak", settings::read("MHARAH")}, {"MHARAH", letter}});
}

Status restore_stage_from_backup() {
    return write_keys({{"MHARAH", settings::read("MHARAH_bak")}});
}

Status update_header_at_startup(RecordSet& header, const StageSchool& held) {
    if (header.empty()) return {};
    header.move_first();
    header.edit();
    // Column 3 is never touched, and column 1 is written only by write_header_row.
    if (!held.school.isEmpty()) header.set(0, held.school);
    if (!held.principal.isEmpty()) header.set(2, held.principal);
    if (!held.counsellor.isEmpty()) header.set(4, held.counsellor);
    return header.update();
}

Status write_header_row(RecordSet& header, const HeaderRow& row) {
    if (header.empty()) {
        header.add_new();
    } else {
        header.move_first();
        header.edit();
    }
    header.set(0, row.school);
    header.set(1, row.year);
    header.set(2, row.principal);
    header.set(4, row.counsellor);
    return header.update();
}

Status save_settings_and_header(const PanelSettings& values, const Stage& stage,
                                const StageSchool& school, RecordSet& header,
                                const HeaderRow& row) {
    // This check comes before anything is read or written, so a closed database fails with nothing
    // changed.
    if (!header.database()) return Status::fail(QStringLiteral("قاعدة البيانات غير مفتوحة"));
    const QString file = data_folder::settings_file();
    QFile old_file(file);
    const bool existed = old_file.exists();
    QByteArray old_bytes;
    if (existed) {
        // The old bytes are what a failed commit puts back; if they cannot be read, nothing has
        // changed yet and the save stops.
        if (!old_file.open(QIODevice::ReadOnly)) {
            return Status::fail(QStringLiteral("تعذرت قراءة ملف الاعدادات %1، ولم يتغير شيء")
                                    .arg(isolate_path(file)));
        }
        old_bytes = old_file.readAll();
        old_file.close();
    }
    Transaction transaction(*header.database());
    if (!transaction.begin_status().ok()) return transaction.begin_status();
    if (Status s = write_header_row(header, row); !s.ok()) return s;  // rolled back
    // The keys are written after the row but before the commit, so a failed key write returns with
    // the row never committed.
    if (Status s = save_panel_settings(values, stage, school); !s.ok()) return s;
    Status committed = transaction.commit();
    if (!committed.ok()) {
        // A file that did not exist before is removed rather than rewritten.
        const bool put_back =
            existed ? write_file_atomically(file, old_bytes) : QFile::remove(file);
        if (!put_back) {
            return Status::fail(
                committed.error() + QStringLiteral("\nوتعذرت اعادة ملف الاعدادات %1 كما كان")
                                        .arg(isolate_path(file)),
                committed.kind());
        }
    }
    // Even when the file was put back, the commit's own failure is what is returned.
    return committed;
}

}  // namespace tawlex
