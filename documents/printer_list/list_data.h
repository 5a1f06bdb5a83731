#pragma once
// What the printer list designers read from the data folder and do with it,
// apart from their widgets: the data table of the kind, the school's teachers and
// name, the rows of the preview and of the print, and the printing of the pages.
#include <QString>
#include <QStringList>

#include "documents/printer_list/list_design.h"
#include "documents/printer_list/list_drawing.h"
#include "documents/work_table.h"

namespace tawlex::printer_list {

class ListPrinter;

// The kind's data table of tevos2.mdb; empty when it cannot be read.
DataTable load_data_table(DesignerKind kind);

// Builds the students' working table again for the class; the failure's message
// when it cannot (the table then stays as it was).
Status rebuild_work_table(const ClassQuery& students);

// The preview's rows of the roster in the kind's data table (see roster_rows); a
// teacher without details is looked up in the school's rows of tech.
QVector<ListRow> preview_rows(DesignerKind kind, const DataTable& data, const QStringList& roster,
                              const QString& school);

// Composes the printed pages and prints each as a job of its own; the first
// failure ends the printing and is returned.
Status print_list(const ListContent& content, const QVector<ListRow>& rows, int offset,
                  ListPrinter& printer);

}  // namespace tawlex::printer_list
