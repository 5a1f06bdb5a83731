/*
 * Builds Excel 97-2003 workbook files in memory: each sheet's cell records, then the workbook
 * globals, wrapped in a compound file with one "Workbook" stream. The sheet streams are built
 * first, because building them fills the one shared Strings table that the globals then write out
 * as SST records. The globals are built twice: once to learn their size, then again with each
 * sheet's offset. compound_file lays out the header, the stream sectors, one directory sector and
 * the FAT sectors, and write_workbook saves the result.
 */
#include "tests/name_import/workbook_writer.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <algorithm>

namespace tawlex::test {
namespace {

// Most data bytes one record may carry; Strings::records starts a new record before a string would
// cross it.
constexpr int kRecordLimit = 8224;  // BIFF8 record data
constexpr int kSector = 512;
// Allocation-table markers: the end of a chain, an unused entry and a sector that holds the table
// itself.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void record(QByteArray& out, quint16 id, const QByteArray& data) {
    put16(out, id);
    // The length is 16-bit, so a record's data must stay within kRecordLimit for this field to
    // hold.
    put16(out, quint16(data.size()));
    out.append(data);
}
QByteArray utf16(const QString& text) {
    // QString::size counts UTF-16 code units, so a character outside the BMP takes two; every
    // length field in this file uses the same count.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
QByteArray bof(quint16 kind) {
    QByteArray d;
    put16(d, 0x0600);  // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 6);
    return d;
}

// The shared strings: each text once, in order of first use.
struct Strings {
    QStringList texts;
    QHash<QString, quint32> index;
    quint32 uses = 0;
    // Counts every call, repeats included, for the SST total; a repeated text returns the index of
    // its first use. Example: "a", "b", "a" gives 0, 1, 0, with uses 3 and two texts.
    quint32 of(const QString& text) {
        ++uses;
        auto it = index.find(text);
        if (it != index.end()) return *it;
        index.insert(text, quint32(texts.size()));
        texts << text;
        return quint32(texts.size() - 1);
    }
    // SST, then CONTINUE records; each string whole in one record.
    QByteArray records() const {
        QByteArray out, data;
        // The SST header: total cell references first, then the number of distinct strings.
        put32(data, uses);
        put32(data, quint32(texts.size()));
        quint16 id = 0x00FC;
        for (const QString& t : texts) {
            QByteArray s;
            put16(s, quint16(t.size()));
            s.append(char(1));  // UTF-16LE characters
            s.append(utf16(t));
            // A string is never split: when it would not fit, the record so far is closed and the
            // string opens the next one, which uses the continuation id.
            if (data.size() + s.size() > kRecordLimit) {
                record(out, id, data);
                data.clear();
                id = 0x003C;
            }
            data.append(s);
        }
        // The last record is written even when texts is empty; it then holds only the two counts.
        record(out, id, data);
        return out;
    }
};

QByteArray sheet_stream(const SheetTexts& sheet, Strings& strings) {
    QByteArray out, cells;
    quint32 last_row = 0;
    quint16 last_column = 0;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            // An empty text writes no record, which leaves its cell empty.
            if (sheet.rows[r][c].isEmpty()) continue;
            QByteArray d;
            put16(d, quint16(r));
            put16(d, quint16(c));
            put16(d, 0);
            put32(d, strings.of(sheet.rows[r][c]));
            record(cells, 0x00FD, d);  // LABELSST
            // One past the last used row and column. Example: a single cell at r 3, c 2 gives 4
            // and 3; a sheet with no cells keeps 0 and 0.
            last_row = std::max(last_row, quint32(r + 1));
            last_column = std::max(last_column, quint16(c + 1));
        }
    }
    // The cells were collected first because the dimensions record sits before them and needs
    // their extent.
    record(out, 0x0809, bof(0x0010));
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, last_row);
    put16(dimensions, 0);
    put16(dimensions, last_column);
    put16(dimensions, 0);
    record(out, 0x0200, dimensions);
    out.append(cells);
    record(out, 0x000A, {});
    return out;
}

QByteArray workbook_stream(const QVector<SheetTexts>& sheets) {
    Strings strings;
    QVector<QByteArray> streams;
    // Every sheet registers its texts here before the globals are built, so the single SST covers
    // all sheets.
    for (const SheetTexts& s : sheets) streams << sheet_stream(s, strings);

    auto globals = [&](const QVector<quint32>& offsets) {
        QByteArray out;
        record(out, 0x0809, bof(0x0005));
        QByteArray codepage;
        put16(codepage, 1200);
        record(out, 0x0042, codepage);
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray d;
            // offsets.value returns 0 past the end, so the sizing pass with empty offsets still
            // writes one fixed 4-byte field per sheet.
            put32(d, offsets.value(i));
            d.append(char(0));
            d.append(char(0));
            // One byte of name length in characters, then the UTF-16 flag.
            d.append(char(sheets[i].name.size()));
            d.append(char(1));
            d.append(utf16(sheets[i].name));
            record(out, 0x0085, d);  // BOUNDSHEET8
        }
        out.append(strings.records());
        record(out, 0x000A, {});
        return out;
    };
    // The sheets' places depend on the globals' size only, not on the places' values.
    quint32 at = quint32(globals({}).size());
    QVector<quint32> offsets;
    for (const QByteArray& s : streams) {
        offsets << at;
        at += quint32(s.size());
    }
    QByteArray out = globals(offsets);
    for (const QByteArray& s : streams) out.append(s);
    return out;
}

// A compound file holding the one stream "Workbook" in regular sectors (a stream under
// 4,096 bytes would belong to the mini stream: it is padded instead).
QByteArray compound_file(QByteArray stream) {
    // The stream size recorded in the directory is at least 4,096, so a short workbook counts its
    // zero padding as part of the stream.
    const quint32 size = quint32(std::max<qsizetype>(stream.size(), 4096));
    // Rounds up to whole 512-byte sectors; 4,096 becomes 8 sectors and 5,000 becomes 10.
    stream.resize((size + kSector - 1) / kSector * kSector, '\0');
    const quint32 stream_sectors = quint32(stream.size() / kSector);
    quint32 fat_sectors = 1;
    while ((stream_sectors + 1 + fat_sectors) > fat_sectors * (kSector / 4)) ++fat_sectors;
    const quint32 directory = stream_sectors;
    const quint32 first_fat = directory + 1;

    // The header fills exactly one 512-byte sector, which is why the stream can start at sector 0.
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);  // 512-byte sectors
    put16(header, 6);
    header.append(6, '\0');
    put32(header, 0);
    put32(header, fat_sectors);
    put32(header, directory);
    put32(header, 0);
    put32(header, 4096);
    put32(header, kEndOfChain);
    put32(header, 0);
    put32(header, kEndOfChain);
    put32(header, 0);
    // The header lists the FAT sectors' numbers in its 109 slots and marks the unused ones free.
    for (quint32 i = 0; i < 109; ++i) put32(header, i < fat_sectors ? first_fat + i : kFree);

    QByteArray dir;
    // Each directory entry is 128 bytes, so four entries fill the single directory sector.
    auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 sz) {
        QByteArray e = utf16(name);
        e.resize(64, '\0');
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));  // black
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(16 + 4 + 16, '\0');
        put32(e, start);
        put32(e, sz);
        put32(e, 0);
        dir.append(e);
    };
    // The root's child is entry 1, the Workbook; a root with no start sector and size 0 means
    // there is no mini stream.
    entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, kFree, 0, size);
    // Two unused entries pad the directory to a full sector.
    entry(QString(), 0, kFree, 0, 0);
    entry(QString(), 0, kFree, 0, 0);

    QByteArray fat;
    // The stream's sectors form one chain in order: each points to the next, and the last ends the
    // chain.
    for (quint32 i = 0; i < stream_sectors; ++i)
        put32(fat, i + 1 < stream_sectors ? i + 1 : kEndOfChain);
    put32(fat, kEndOfChain);  // the directory
    for (quint32 i = 0; i < fat_sectors; ++i) put32(fat, kFatSector);
    while (fat.size() < qsizetype(fat_sectors) * kSector) put32(fat, kFree);

    // Sector order after the header: the stream from 0, the directory at stream_sectors, then the
    // FAT sectors from first_fat, which matches the numbers written into the header and the FAT.
    return header + stream + dir + fat;
}

}  // namespace

bool write_workbook(const QString& path, const QVector<SheetTexts>& sheets) {
    QFile out(path);
    // Truncate clears any earlier file at the path; a failure to open returns false before
    // anything is built.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = compound_file(workbook_stream(sheets));
    // The write succeeds only when every byte was written and the flush went through.
    return out.write(bytes) == bytes.size() && out.flush();
}

bool write_supervision_workbook(const QString& path, int students) {
    const QStringList first = {"محمد", "عبدالله", "فهد",  "سعد",     "خالد",
                               "ناصر", "عمر",     "يوسف", "إبراهيم", "أحمد"};
    const QStringList family = {"العتيبي",  "القحطاني", "الشهري", "الغامدي",
                                "الزهراني", "الدوسري",  "المطيري"};
    const QStringList grades = {"الأول الابتدائي",  "الثاني الابتدائي", "الثالث الابتدائي",
                                "الرابع الابتدائي", "الخامس الابتدائي", "السادس الابتدائي"};
    // The fourth row list puts its third text at C4; the earlier empty lists write no cells.
    SheetTexts title{QStringLiteral("Sheet1"), {{}, {}, {}, {"", "", "بيانات الطلاب"}}};
    SheetTexts list{QStringLiteral("Sheet3"),
                    {{"", "", "وزارة التعليم"},
                     {"", "", "مدرسة النموذجية الابتدائية"},
                     {"", "", "بيانات الطلاب"},
                     {"", "", "السجل المدني", "الاسم الأول", "اسم الأب", "اسم الجد", "اسم العائلة",
                      "الجنسية", "الصف", "الفصل"}}};
    for (int i = 0; i < students; ++i) {
        // Each student row begins with two empty texts, so the number lands in column C. Example:
        // student 0 gets number 1100000000, class 1, and the second nationality text, which also
        // goes to students 13, 26 and so on; the grade changes every 30 students.
        list.rows << QStringList{"",
                                 "",
                                 QString::number(1100000000 + i),
                                 first[i % first.size()],
                                 first[(i / 7) % first.size()],
                                 first[(i / 3) % first.size()],
                                 family[(i / 11) % family.size()],
                                 i % 13 ? QStringLiteral("سعودي") : QStringLiteral("مصري"),
                                 grades[(i / 30) % grades.size()],
                                 QString::number(i % 9 + 1)};
    }
    // Sheet2 has no rows, so its stream holds only the opening, dimensions and closing records.
    return write_workbook(path, {title, {QStringLiteral("Sheet2"), {}}, list});
}

}  // namespace tawlex::test
