#pragma once
// The residence follow-up form: pages of up to N students, each page with the
// ministry header, the logo, a title and a table of number, name, class, birth date,
// residence expiry date and nationality.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/docx/docx_document.h"
#include "platform/result.h"
#include "portal/followup/followup_data.h"

namespace tawlex::followup {

struct FollowupRequest {
    QStringList names;       // the order list, one entry per student
    int rows_per_page = 22;  // N
    bool non_saudi_only = false;
    // The comparison date boxes as they stand (the title of the non-Saudi form).
    QString day, month, year;
    QString school;
    QString logo_file;
};

// What one entry of the order list writes into its row.
struct FollowupRow {
    StudentRef student;
    PhoneRecord phone;
};

// The title line of every page.
QString followup_title(const FollowupRequest& request);

// Builds the form; record gives the row of each name, step runs once per student written.
Result<docx::Document> build_followup_document(
    const FollowupRequest& request, const std::function<FollowupRow(const QString&)>& record,
    const std::function<void()>& step = {});

// The name the finished document is saved under.
QString followup_document_name(const FollowupRequest& request);

}  // namespace tawlex::followup
