/*
 * Sends one composed list page either to paper or to a PDF file. list_printer() returns the
 * printer installed by set_list_printer if there is one, and otherwise a system printer that sends
 * each page as its own landscape job to the default printer. Both printers paint through
 * paint_on_printer, so paper and PDF output come from the same drawing. The list font works the
 * same way: a family set by set_list_font_family wins, and otherwise a family chosen once from the
 * installed fonts is used.
 */
#include "documents/printer_list/list_printer.h"

#include <QDir>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/fonts.h"

namespace tawlex::printer_list {

namespace {

const QString kPrintFailed = QStringLiteral("تعذرت الطباعة");

class SystemListPrinter : public ListPrinter {
public:
    // Fails with its own message when no default printer is known. A failed paint_on_printer gives
    // the shared print failure message, and returning {} reports success.
    Status print_page(const ListPage& page, const QString& font_family) override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return Status::fail(QStringLiteral("لا توجد طابعة معرفة على هذا الجهاز"));
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        if (!paint_on_printer(printer, page, font_family)) return Status::fail(kPrintFailed);
        return {};
    }
};

ListPrinter* g_printer = nullptr;
QString g_font_family;

}  // namespace

ListPrinter& list_printer() {
    // Built on first use and kept for the rest of the run. An installed printer only takes its
    // place in the return; the system printer is not destroyed.
    static SystemListPrinter system;
    return g_printer ? *g_printer : system;
}

void set_list_printer(ListPrinter* printer) { g_printer = printer; }

Status PdfListPrinter::print_page(const ListPage& page, const QString& font_family) {
    // Numbered from the files already written: with two kept, the next is job-3.pdf. A failed job
    // is never added to m_files, so the next job reuses its number.
    const QString path =
        QDir(m_folder).filePath(QStringLiteral("job-%1.pdf").arg(m_files.size() + 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!paint_on_printer(printer, page, font_family)) return Status::fail(kPrintFailed);
    m_files << path;
    return {};
}

QString list_font_family() {
    if (!g_font_family.isEmpty()) return g_font_family;
    // Looked up once. A family installed after the first call is not noticed, but a family set
    // later through set_list_font_family still wins.
    static const QString chosen =
        QFontDatabase::families().contains(QStringLiteral("Arabic Transparent"))
            ? QStringLiteral("Arabic Transparent")
            : QString::fromLatin1(kArabicFontFamily);
    return chosen;
}

void set_list_font_family(const QString& family) { g_font_family = family; }

}  // namespace tawlex::printer_list
