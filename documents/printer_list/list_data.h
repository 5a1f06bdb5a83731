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

// The preview's rows of the roster (see roster_rows). The students' working table
// is rebuilt for the class first; when that fails, *problem gets the message and
// the rows come from the table as it stood.
QVector<ListRow> load_preview_rows(DesignerKind kind, const QStringList& roster,
                                   const ClassQuery& students, const QString& school,
                                   QString* problem);

// Composes the printed pages and prints each as a job of its own; the first
// failure ends the printing and is returned.
Status print_list(const ListContent& content, const QVector<ListRow>& rows, int offset,
                  ListPrinter& printer);

}  // namespace tawlex::printer_list
