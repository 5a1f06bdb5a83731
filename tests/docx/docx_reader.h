#pragma once
// Reads .docx packages back for tests: the zip entries, and word/document.xml
// parsed with QXmlStreamReader into the few things the tests look at.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tawlex::test {

// Entry names of a zip archive given as bytes or as a file; empty when unreadable.
QStringList zip_names(const QByteArray& zip);
// One entry's data; nullopt when the archive or the entry is missing.
std::optional<QByteArray> zip_entry(const QByteArray& zip, const QString& name);
std::optional<QByteArray> zip_entry_of_file(const QString& path, const QString& name);
// word/document.xml of a .docx file (empty when missing).
QByteArray document_xml_of_file(const QString& path);

struct DocxRun {
    QString text;  // w:t (trimmed unless xml:space="preserve"), w:tab as '\t', w:br as '\n'
    bool rtl = false;
    bool bold = false;    // w:b
    int half_points = 0;  // w:szCs
    QString colour;       // w:color
    QString font;         // w:rFonts w:cs
    bool page_break = false;
    bool picture = false;
};

struct DocxPicture {
    QString embed;                                      // r:embed of the blip
    bool behind = false;                                // behindDoc
    QString h_from, v_from;                             // relativeFrom of positionH / positionV
    QString h_align, v_align;                           // wp:align, when aligned
    qint64 h_offset = 0, v_offset = 0, cx = 0, cy = 0;  // EMU
};

struct DocxParagraph {
    bool bidi = false;  // w:bidi, unless its w:val turns it off
    QString jc;
    int line = 0;  // w:spacing w:line, twips
    std::vector<DocxRun> runs;
    QString text() const;
};

struct DocxCell {
    QString text;
    QString jc;
    QString fill;
    bool bold = false;
    int half_points = 0;  // w:szCs of its runs
    int width = 0;
};

struct DocxTable {
    bool bidi_visual = false;
    QString jc;
    QString style;
    bool borders = false;  // tblBorders given directly
    int width = 0;        // tblW
    int cell_margin = 0;  // tblCellMar given directly; 0 when the style's
    std::vector<int> grid;
    std::vector<std::vector<DocxCell>> rows;
};

struct DocxBody {
    // Body order: 'p' for a paragraph, 't' for a table, as indexes into the lists.
    QString order;
    std::vector<DocxParagraph> paragraphs;
    std::vector<DocxTable> tables;
    std::vector<DocxPicture> pictures;
    QMap<QString, QString> page_size;     // w, h, orient
    QMap<QString, QString> page_margins;  // top, bottom, left, right, ...
    bool section_bidi = false;
    QString error;  // the XML reader's error, empty when well formed
};

DocxBody parse_document_xml(const QByteArray& xml);

}  // namespace tawlex::test
