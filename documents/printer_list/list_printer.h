#pragma once
// Where the designers' printed pages go: the system's default printer, each page
// a print job of its own. Tests install a seam that writes every job to a PDF
// file through the same painting.
#include <QStringList>

#include "documents/printer_list/list_drawing.h"
#include "platform/result.h"

namespace tawlex::printer_list {

class ListPrinter {
public:
    virtual ~ListPrinter() = default;
    // Prints one page as a job of its own.
    virtual Status print_page(const ListPage& page, const QString& font_family) = 0;
};

ListPrinter& list_printer();
void set_list_printer(ListPrinter* printer);  // not owned; nullptr = the default printer

// One PDF file per job in `folder`: job-1.pdf, job-2.pdf, ...
class PdfListPrinter : public ListPrinter {
public:
    explicit PdfListPrinter(QString folder) : m_folder(std::move(folder)) {}
    Status print_page(const ListPage& page, const QString& font_family) override;
    const QStringList& files() const { return m_files; }

private:
    QString m_folder;
    QStringList m_files;
};

// The font the lists are drawn in: "Arabic Transparent" where installed, else the
// program's Arabic font. Tests that read text back choose another one.
QString list_font_family();
void set_list_font_family(const QString& family);  // empty = the default

}  // namespace tawlex::printer_list
