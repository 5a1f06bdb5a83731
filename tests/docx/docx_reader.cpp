/*
 * Reads a .docx package held in memory or on disk: libzip opens the bytes through a read-only
 * Archive wrapper to list the entries or extract one, and parse_document_xml walks
 * word/document.xml once with QXmlStreamReader into a DocxBody. The parser keeps a stack of open
 * element names to check each element's ancestry. It also keeps pointers to the paragraph, run,
 * table, cell and picture being filled, which start elements set and end elements clear.
 * Paragraphs inside table cells feed the cell's text instead of the body's paragraph list, and
 * body.order records how body paragraphs and tables interleave.
 */
#include "docx_reader.h"

#include <zip.h>

#include <QFile>
#include <QXmlStreamReader>

namespace tawlex::test {

namespace {

// Namespace URIs matched against the parsed elements: attr() reads WordprocessingML attributes in
// kW, and the blip's embed id is read in kR.
constexpr auto kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Owns a libzip handle opened read-only over a byte buffer; zip stays null when the bytes do not
// open as a consistent zip archive, and each caller checks it first. libzip neither copies nor
// frees the buffer (freep is 0), so the QByteArray passed in must outlive the Archive.
struct Archive {
    zip_t* zip = nullptr;
    explicit Archive(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            // On success the archive owns the source and frees it on close; only a failed open
            // leaves the source to be freed here.
            if (!zip) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Archive() {
        // Discards instead of closing, so nothing is ever written back to the source.
        if (zip) zip_discard(zip);
    }
};

// An unopenable file yields empty bytes, which Archive then rejects, so callers get the same
// result as for a missing entry.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QStringList zip_names(const QByteArray& bytes) {
    Archive archive(bytes);
    QStringList names;
    if (!archive.zip) return names;
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    // Names come back as UTF-8; ZIP_FL_ENC_GUESS has libzip guess the stored encoding of names not
    // flagged as UTF-8.
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(archive.zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
    return names;
}

std::optional<QByteArray> zip_entry(const QByteArray& bytes, const QString& name) {
    Archive archive(bytes);
    if (!archive.zip) return std::nullopt;
    zip_stat_t st;
    const QByteArray key = name.toUtf8();
    // zip_stat supplies the uncompressed size so the buffer is allocated once; a zero-size entry
    // gives an empty but present result.
    if (zip_stat(archive.zip, key.constData(), 0, &st) < 0) return std::nullopt;
    zip_file_t* file = zip_fopen(archive.zip, key.constData(), 0);
    if (!file) return std::nullopt;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    // A short read, as from a corrupt or truncated entry, counts as missing instead of returning a
    // partly filled buffer.
    if (got != zip_int64_t(st.size)) return std::nullopt;
    return data;
}

std::optional<QByteArray> zip_entry_of_file(const QString& path, const QString& name) {
    return zip_entry(read_file(path), name);
}

QByteArray document_xml_of_file(const QString& path) {
    // A missing file and a missing entry both give an empty array, the same as an empty
    // document.xml would.
    return zip_entry_of_file(path, QStringLiteral("word/document.xml")).value_or(QByteArray());
}

// Joins the runs in order, so tabs and line breaks already folded into run text appear as '\t' and
// '\n'.
QString DocxParagraph::text() const {
    QString out;
    for (const auto& run : runs) out += run.text;
    return out;
}

DocxBody parse_document_xml(const QByteArray& xml) {
    DocxBody body;
    QXmlStreamReader reader(xml);
    QStringList stack;  // local names of the open elements
    DocxParagraph* paragraph = nullptr;
    DocxRun* run = nullptr;
    DocxTable* table = nullptr;
    DocxCell* cell = nullptr;
    DocxPicture* picture = nullptr;
    bool cell_has_paragraph = false;
    QString position_of;  // positionH / positionV while inside one

    // parent(1) is the current element's parent because the start element is pushed before the
    // checks: for the stack [body, p, pPr, bidi], parent() is "pPr" and parent(2) is "p". A stack
    // too shallow gives an empty string, which matches no name.
    auto parent = [&](int up = 1) {
        return stack.size() > up ? stack[stack.size() - 1 - up] : QString();
    };
    // Looks up attributes only in the WordprocessingML namespace; a missing one reads as an empty
    // string, and toInt() of that gives 0.
    auto attr = [&](const char* name) {
        return reader.attributes().value(kW, QLatin1String(name)).toString();
    };

    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            stack << name;
            // The picture elements (anchor, the position elements, posOffset, align, extent, blip)
            // are matched by local name only, without this namespace check.
            const bool w = reader.namespaceUri() == QLatin1String(kW);
            const QString up = parent();
            if (w && name == "p") {
                // Cell paragraphs are not added to body.paragraphs; they only separate the cell's
                // text with '\n', so a cell holding paragraphs "a" and "b" reads "a\nb". Clearing
                // paragraph makes the pPr branches below skip paragraph fields inside cells,
                // except jc, which also goes to the cell.
                if (cell) {
                    if (cell_has_paragraph) cell->text += '\n';
                    cell_has_paragraph = true;
                    paragraph = nullptr;
                } else {
                    body.paragraphs.emplace_back();
                    paragraph = &body.paragraphs.back();
                    body.order += 'p';
                }
            } else if (w && name == "bidi" && up == "pPr") {
                const QString val = attr("val");
                // An absent w:val reads as empty, so a bare bidi element turns bidi on; only "0",
                // "false" and "off" turn it off.
                if (paragraph) paragraph->bidi = val != "0" && val != "false" && val != "off";
            } else if (w && name == "spacing" && up == "pPr") {
                if (paragraph) paragraph->line = attr("line").toInt();
            } else if (w && name == "jc" && up == "pPr") {
                if (paragraph) paragraph->jc = attr("val");
                if (cell) cell->jc = attr("val");
            } else if (w && name == "r") {
                if (paragraph) {
                    paragraph->runs.emplace_back();
                    run = &paragraph->runs.back();
                } else {
                    // Runs outside a body paragraph, such as those in cells, still need a target
                    // for their properties and text, so they write into one shared static run that
                    // is reset at each run start; only the cell-level copies of those values are
                    // kept.
                    static DocxRun scratch;
                    scratch = DocxRun();
                    run = &scratch;
                }
            } else if (w && run && up == "rPr" && parent(2) == "r") {
                if (name == "rtl") run->rtl = true;
                if (name == "b") run->bold = true;
                if (name == "bCs" && cell) cell->bold = true;
                if (name == "szCs" && cell) cell->half_points = attr("val").toInt();
                if (name == "szCs") run->half_points = attr("val").toInt();
                if (name == "color") run->colour = attr("val");
                if (name == "rFonts") run->font = attr("cs");
            } else if (w && name == "t" && run) {
                // Word drops the blanks around a text unless it is marked to keep them.
                const bool keep = reader.attributes().value("xml:space") == QLatin1String("preserve");
                // readElementText consumes the matching end element, so no EndElement event
                // follows and the name pushed above must be popped here; posOffset and align below
                // do the same.
                QString text = reader.readElementText();
                if (!keep) text = text.trimmed();
                run->text += text;
                if (cell) cell->text += text;
                stack.removeLast();
            } else if (w && name == "tab" && run) {
                run->text += '\t';
                if (cell) cell->text += '\t';
            } else if (w && name == "br" && run) {
                // A page break sets only the flag and adds no text; every other break type becomes
                // a newline in both the run and the cell.
                if (attr("type") == "page")
                    run->page_break = true;
                else {
                    run->text += '\n';
                    if (cell) cell->text += '\n';
                }
            } else if (w && name == "drawing" && run) {
                // Each drawing in a run appends one picture; the anchor, position, extent and blip
                // elements nested in it fill that picture until the drawing's end element clears
                // the pointer.
                run->picture = true;
                body.pictures.emplace_back();
                picture = &body.pictures.back();
            } else if (name == "anchor" && picture) {
                picture->behind = reader.attributes().value("behindDoc") == QLatin1String("1");
            } else if ((name == "positionH" || name == "positionV") && picture) {
                // Remembers which axis is open so the nested posOffset or align value lands in the
                // h_ or v_ field; the end of positionH or positionV clears it again.
                position_of = name;
                const QString from = reader.attributes().value("relativeFrom").toString();
                (name == "positionH" ? picture->h_from : picture->v_from) = from;
            } else if (name == "posOffset" && picture) {
                const qint64 v = reader.readElementText().toLongLong();
                (position_of == "positionH" ? picture->h_offset : picture->v_offset) = v;
                stack.removeLast();
            } else if (name == "align" && picture && !position_of.isEmpty()) {
                const QString v = reader.readElementText();
                (position_of == "positionH" ? picture->h_align : picture->v_align) = v;
                stack.removeLast();
            } else if (name == "extent" && picture) {
                // Size attributes are in EMU; missing or non-numeric values give 0.
                picture->cx = reader.attributes().value("cx").toLongLong();
                picture->cy = reader.attributes().value("cy").toLongLong();
            } else if (name == "blip" && picture) {
                picture->embed = reader.attributes().value(kR, "embed").toString();
            } else if (w && name == "tbl") {
                body.tables.emplace_back();
                table = &body.tables.back();
                // Records the table's place among the body paragraphs: a paragraph, a table, then
                // a paragraph gives "ptp".
                body.order += 't';
            } else if (w && table && up == "tblPr") {
                if (name == "bidiVisual") table->bidi_visual = true;
                if (name == "jc") table->jc = attr("val");
                if (name == "tblStyle") table->style = attr("val");
                if (name == "tblBorders") table->borders = true;
                if (name == "tblW") table->width = attr("w").toInt();
            } else if (w && table && up == "tblCellMar" && parent(2) == "tblPr") {
                // Only the left or start margin is kept; whichever of the two comes later
                // overwrites the other.
                if (name == "left" || name == "start") table->cell_margin = attr("w").toInt();
            } else if (w && table && name == "gridCol") {
                table->grid.push_back(attr("w").toInt());
            } else if (w && table && name == "tr") {
                table->rows.emplace_back();
            } else if (w && table && name == "tc") {
                // A tc relies on its enclosing tr having already appended a row; the new cell
                // starts with no paragraph seen, so its first paragraph adds no separator.
                table->rows.back().emplace_back();
                cell = &table->rows.back().back();
                cell_has_paragraph = false;
            } else if (w && cell && name == "tcW") {
                cell->width = attr("w").toInt();
            } else if (w && cell && name == "shd" && up == "tcPr") {
                cell->fill = attr("fill");
            } else if (w && name == "pgSz") {
                // Every listed key is stored, with an empty value when its attribute is absent.
                for (const char* a : {"w", "h", "orient"}) body.page_size[a] = attr(a);
            } else if (w && name == "pgMar") {
                for (const char* a : {"top", "bottom", "left", "right"})
                    body.page_margins[a] = attr(a);
            } else if (w && name == "bidi" && up == "sectPr") {
                // bidi directly under sectPr marks the section, distinct from the paragraph bidi
                // under pPr.
                body.section_bidi = true;
            }
        } else if (reader.isEndElement()) {
            const QString name = reader.name().toString();
            // The guard keeps a stray end element from popping an empty stack. The resets below
            // match by local name only, whatever the element's namespace.
            if (!stack.isEmpty()) stack.removeLast();
            if (name == "r") run = nullptr;
            // Inside a cell, paragraph was already cleared at the paragraph's start, so only body
            // paragraphs need clearing here.
            if (name == "p" && !cell) paragraph = nullptr;
            if (name == "drawing") picture = nullptr;
            if (name == "positionH" || name == "positionV") position_of.clear();
            if (name == "tc") cell = nullptr;
            if (name == "tbl") table = nullptr;
        }
    }
    // On malformed XML, whatever was parsed before the error is kept and returned along with the
    // message.
    if (reader.hasError()) body.error = reader.errorString();
    return body;
}

}  // namespace tawlex::test
