#pragma once
// Writes a report definition as report file text (format "tawlex-report",
// version 1): the keys in the order docs/report-format.md lists them, two-space
// indents, UTF-8. Reading the text back gives the same definition, so the
// report designer can keep the file in its own model and write it whole.
#include <QByteArray>
#include <QString>

#include "platform/report/report_definition.h"

namespace tawlex::report {

QByteArray write_report(const ReportDefinition& report);

// The pieces as the file writes them, for windows that show them as text.
QString template_text(const TextTemplate& text);   // "الفصل: {student.fasel}"
QString sort_field_text(const SortKey& key);       // "+{student.nm}"

}  // namespace tawlex::report
