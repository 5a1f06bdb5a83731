#pragma once
// One certificate as a Word document: the ministry header and school name, the
// verse, the recipient's name line, the certificate text, the signature titles
// with the names under them, and the chosen pictures. Two layouts, named after
// the Word versions they were spaced for.
#include <QString>

#include "documents/certificates/certificate_library.h"
#include "platform/docx/docx_document.h"

namespace tawlex::certificates {

enum class Layout { Word2007, Word2003 };

// The name line of a student: text line 1, the name, the grade and class.
QString student_name_line(const QString& line1, const QString& name, const QString& grade,
                          const QString& fasel);
// The name line of a teacher: text line 1, the name, 29 blanks, the words after it.
QString teacher_name_line(const QString& line1, const QString& name, const QString& words);
// Counsellor and principal spaced to fall under the titles of line 5.
QString student_names_line(const QString& line5, const QString& counsellor,
                           const QString& principal);
// 80 blanks, then the principal.
QString teacher_names_line(const QString& principal);

struct Certificate {
    QString school;
    QString verse1, verse2;
    QString name_line;
    QString line2, line3, line4, line5;
    QString names_line;  // written only when line 5 is not empty
    PictureChoices pictures;
};

// The document of one certificate. Pictures whose choice is none or "00.bmp",
// or whose file cannot be read, are left out; the others keep numbers 1, 2, ...
docx::Document build_certificate(const Certificate& certificate, Layout layout);

// Who receives the certificate: students of one class, or teachers with the
// words after their names.
struct Recipients {
    QStringList names;
    bool students = true;
    QString grade, fasel;  // students
    QString words;         // teachers
};
// Hands over one certificate per recipient under "شهادة <name>", each with the
// recipient's name line after text line 1. A failed hand-over has told the user
// and leaves the rest, which would fail the same way; false then.
bool hand_over_certificates(Certificate certificate, const QString& line1,
                            const Recipients& recipients, Layout layout);

}  // namespace tawlex::certificates
