#pragma once
// What the settings panel, the stage icons and the start-up read and write: the
// settings file's keys of the panel and of each stage, and the school header row.
#include "platform/database.h"
#include "platform/result.h"
#include "stages.h"

#include <QString>
#include <array>

namespace tawlex {

// School name, principal and counsellor kept in the settings file for one stage.
struct StageSchool {
    QString school;
    QString principal;
    QString counsellor;
};
StageSchool read_stage_school(int stage_number);

// The settings panel's keys other than the stage's school.
struct PanelSettings {
    QString useweb1, useweb2, name, password, pass;
    std::array<QString, 4> profiles;  // master1..master4
};
PanelSettings read_panel_settings();

// Each writes its keys in order as one replace of the settings file: all of them or,
// on a failure, none (the message names the settings file, or the characters that the
// file's code page cannot hold).
Status save_panel_settings(const PanelSettings& values, const Stage& stage,
                           const StageSchool& school);
// The passcode reset: the addresses as loaded, no portal account, the installation's
// passcode, no stage, and every stage's profile and school keys empty.
Status reset_settings(const QString& useweb1, const QString& useweb2);
// A stage icon: the stage before is kept in MHARAH_bak.
Status switch_stage(const QString& letter);
// Leaving a switch to a stage without a school.
Status restore_stage_from_backup();

// The one row of تنسيق, by column position.
struct HeaderRow {
    QString school;     // 0
    QString year;       // 1
    QString principal;  // 2
    QString counsellor; // 4
};
// Start-up: copies the held stage values into the existing row, each only when not
// empty; an empty table stays empty.
Status update_header_at_startup(RecordSet& header, const StageSchool& held);
// The settings save: edits the row, or adds it to an empty table.
Status write_header_row(RecordSet& header, const HeaderRow& row);
// The settings panel's save: the settings file's keys and the header row, both or neither.
// The row is written in a transaction that is committed only once the file is replaced;
// should the commit fail then, the file is put back as it was.
Status save_settings_and_header(const PanelSettings& values, const Stage& stage,
                                const StageSchool& school, RecordSet& header, const HeaderRow& row);

}  // namespace tawlex
