#pragma once
// The text of a PDF file as a reader sees it, for tests that print to PDF.
#include <QString>

namespace tawlex::test {

// pdftotext's output in Unicode's compatibility form (Qt writes Arabic as
// presentation forms), without direction marks and embeddings, and without blanks
// and line ends (pdftotext moves them around numbers in right-to-left lines).
// With keep_page_breaks the form feed after each page stays.
QString pdf_text(const QString& pdf, bool keep_page_breaks = false);

// The page count pdfinfo gives; -1 when it gives none.
int pdf_pages(const QString& pdf);

}  // namespace tawlex::test
