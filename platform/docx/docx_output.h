#pragma once
// Handing a finished document to the user: it is saved under a new name in the
// "Tawlex" folder of the user's documents and opened in the desktop's word
// processor. An existing file is never overwritten.
#include <QString>

#include "platform/docx/docx_document.h"
#include "platform/result.h"

namespace tawlex::docx {

// Opens a saved document for the user; tests install their own.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual bool open(const QString& path) = 0;
};

// The opener in force: the desktop's default application unless a test installed one.
DocumentOpener& document_opener();
// Installs an opener (not owned); nullptr restores the desktop's.
void set_document_opener(DocumentOpener* opener);

// The folder documents are saved in: "Tawlex" inside the user's documents folder,
// or inside TAWLEX_DOCUMENTS_DIR when that is set.
QString output_folder();

// A name that is safe as one file name: path separators and characters Windows
// forbids become '-', surrounding blanks and dots go, the length is bounded.
// An empty result becomes "مستند".
QString safe_file_name(const QString& name);

// Writes the document into `folder` (created when missing) as "name.docx", or
// "name (2).docx", "name (3).docx", ... when taken. Returns the path written.
Result<QString> save_new(const Document& document, const QString& folder, const QString& name);

// Saves the document in output_folder() and opens it for the user. What goes
// wrong is told through a message box: a document that cannot be written (the
// result is then a failure), or one saved but not opened (the message names the
// file; the result is its path).
Result<QString> hand_over(const Document& document, const QString& name);

}  // namespace tawlex::docx
