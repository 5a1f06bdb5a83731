/*
 * Computes the printer list designs: the traits of each kind, data rows found by name or key,
 * column widths that fit the page, and design files saved as list templates. compute_widths()
 * decides each caption's source column and width, and it drops trailing captions until the columns
 * fit. Widths are kept within the 16-bit range by to_int16(), both on reading a design file and on
 * computing.
 */
#include "documents/printer_list/list_design.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "documents/list_template.h"
#include "platform/bidi_text.h"
#include "platform/codepage.h"
#include "platform/collation.h"
#include "platform/data_folder.h"

namespace tawlex::printer_list {

// Built once on first use; Teachers gets the first set, and every other kind gets the students'
// set.
const DesignerTraits& traits(DesignerKind kind) {
    static const DesignerTraits teachers{QStringLiteral("MOSMM1"),
                                         QStringLiteral("مصمم التقارير المعلمين"),
                                         QStringLiteral("كشف بيانات المعلمين"),
                                         QStringLiteral("info"),
                                         QStringLiteral("ملاحظات"),
                                         QStringLiteral(".bat"),
                                         50,
                                         QStringLiteral("الاسم"),
                                         QStringLiteral("الاسم")};
    static const DesignerTraits students{QStringLiteral("MOSMM2"),
                                         QStringLiteral("مصمم التقارير الطلاب"),
                                         QStringLiteral("كشف بيانات الطلاب"),
                                         QStringLiteral("student"),
                                         QStringLiteral("اختبار"),
                                         QStringLiteral(".fat"),
                                         20,
                                         QStringLiteral("اسم الطالب"),
                                         QStringLiteral("رقم الطالب")};
    return kind == DesignerKind::Teachers ? teachers : students;
}

Result<DataTable> read_data_table(Database& db, const QString& table) {
    DataTable out;
    auto rows = db.query(
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quote_identifier(table)),
        {}, &out.columns);
    if (!rows) return rows.status();
    out.rows = std::move(*rows);
    // When the query fills no column names, they are read from the table itself.
    if (out.columns.isEmpty()) {
        auto columns = db.table_columns(table);
        if (!columns.ok()) return columns.status();
        out.columns = std::move(*columns);
    }
    return out;
}

// The first row whose trimmed value in the column equals the trimmed key wins; a negative column
// or no match gives an empty row.
ListRow find_row(const DataTable& table, int column, const QString& key) {
    if (column < 0) return std::nullopt;
    const QString wanted = key.trimmed();
    for (const QVariantList& row : table.rows) {
        if (column < row.size() && row.at(column).toString().trimmed() == wanted) return row;
    }
    return std::nullopt;
}

QVector<ListRow> roster_rows(DesignerKind kind, const DataTable& data, const DataTable& tech,
                             const QStringList& roster) {
    const int name_column = int(data.columns.indexOf(traits(kind).name_column));
    // What tech knows of a teacher, and the info column each value goes to.
    static const std::pair<QString, QString> kFromTech[] = {
        {QStringLiteral("name"), QStringLiteral("الاسم")},
        {QStringLiteral("العمل الحالي"), QStringLiteral("مسمي الوظيفة")},
        {QStringLiteral("مجال التدريس"), QStringLiteral("مجال التدريس")},
        {QStringLiteral("التخصص"), QStringLiteral("التخصص")},
    };
    const int tech_name = int(tech.columns.indexOf(kFromTech[0].first));
    QVector<ListRow> rows;
    // One entry per roster name, empty when nothing is found, so the result stays aligned with the
    // roster.
    for (const QString& name : roster) {
        ListRow row = find_row(data, name_column, name);
        if (!row && kind == DesignerKind::Teachers) {
            if (const ListRow known = find_row(tech, tech_name, name)) {
                // A row the size of the info columns with only the mapped tech values set; columns
                // absent on either side are skipped and stay null.
                QVariantList mapped(data.columns.size());
                for (const auto& [from, to] : kFromTech) {
                    const int source = int(tech.columns.indexOf(from));
                    const int target = int(data.columns.indexOf(to));
                    if (source >= 0 && source < known->size() && target >= 0)
                        mapped[target] = known->at(source);
                }
                row = mapped;
            }
        }
        rows << row;
    }
    return rows;
}

PrintedRows printed_rows(DesignerKind kind, const DataTable& data) {
    const int key_column = int(data.columns.indexOf(traits(kind).key_column));
    PrintedRows out;
    // Rows with a null key, or too short to have one, are left out.
    for (const QVariantList& row : data.rows) {
        if (key_column >= 0 && key_column < row.size() && !row.at(key_column).isNull())
            out.keys << row.at(key_column).toString();
    }
    sort_arabic(out.keys);
    // Each row is looked up again by its sorted key, so a key shared by two rows yields the first
    // of them twice.
    for (const QString& key : out.keys) out.rows << find_row(data, key_column, key);
    return out;
}

QStringList catalogue_entries(const QStringList& table_columns) {
    // The serial entry comes first, then every column but the first, then the extra entry: {id, A,
    // B} gives {serial, A, B, extra}.
    QStringList out{kSerialEntry};
    out << table_columns.mid(1);
    out << kExtraEntry;
    return out;
}

// For a width of 20 this gives 21 × 95 = 1995; for a width of 10 it gives 11 × 130 = 1430.
int column_capacity(int width) { return width > 14 ? (width + 1) * 95 : (width + 1) * 130; }

// NaN becomes 0, and other values are clamped to the qint16 range and then cut toward zero:
// 40000.0 gives 32767 and -3.7 gives -3.
int to_int16(double value) {
    if (std::isnan(value)) return 0;
    return int(std::clamp(value, double(std::numeric_limits<qint16>::min()),
                          double(std::numeric_limits<qint16>::max())));
}

// For a size of 11, 11 / 2 = 5.5 rounds to 6; for 9, 4.5 rounds to 4; for 10.6, the size first
// rounds to 11 and then gives 6.
int half_size(double size) {
    // nearbyint follows the default rounding mode: a half goes to the even neighbour.
    return to_int16(std::nearbyint(std::nearbyint(size) / 2.0));
}

namespace {

int longest_value(const DataTable& table, int column) {
    int width = 0;
    for (const QVariantList& row : table.rows) {
        if (column >= row.size() || row.at(column).isNull()) continue;
        // Lengths are measured after trimming.
        width = std::max(width, int(row.at(column).toString().trimmed().size()));
    }
    return width;
}

// The serial entry maps to column 0, a caption equal to a trimmed column name from index 1 on maps
// to that column, with the last match winning, and any other caption maps to marker.
int source_of(const QString& caption, const QStringList& columns, int marker) {
    int source = marker;
    if (caption == kSerialEntry) source = 0;
    const QString wanted = caption.trimmed();
    for (int i = 1; i < columns.size(); ++i) {
        if (columns.at(i).trimmed() == wanted) source = i;
    }
    return source;
}

}  // namespace

int compute_widths(DesignColumns& design, const DataTable& table, int marker,
                   const std::function<void()>& on_full) {
    for (;;) {
        int total = 0;
        const int n = std::min<int>(design.captions.size(), kPositions);
        for (int k = 0; k < n; ++k) {
            const QString& caption = design.captions.at(k);
            const int source = source_of(caption, table.columns, marker);
            int width = design.width[k];
            // A caption backed by a column takes the longest value's width, or its own length if
            // that is longer; a caption of 6 characters over values of 4 gets 6.
            if (source != marker) {
                width = longest_value(table, source);
                if (width < caption.size()) width = int(caption.size());
                // Only computed widths widen: a stored width widened at every run
                // would grow until the page is full.
                if (caption == kEnglishNameCaption) width = int(std::nearbyint(width * 1.5));
            } else if (width < caption.size()) {
                // A stored width is kept but never left below the caption's length.
                width = int(caption.size());
            }
            design.width[k] = to_int16(width);
            design.source[k] = source;
            total += column_capacity(design.width[k]);
        }
        // All captions count against kMaxColumns, but only the first kPositions add to the total;
        // when the columns do not fit, the last caption is dropped and every width is worked out
        // again.
        if (design.captions.size() <= kMaxColumns && total <= kCapacity) return total;
        if (on_full) on_full();
        design.captions.removeLast();
    }
}

void remove_column(DesignColumns& design, int index) {
    // An index outside the captions is ignored.
    if (index < 0 || index >= design.captions.size()) return;
    if (index < kPositions) design.width[index] = 0;
    design.captions.removeAt(index);
}

bool is_valid_design_name(const QString& title) {
    const QString name = title.trimmed();
    // The name is judged after trimming, as design_path() uses it.
    if (name.isEmpty()) return false;
    // A name of dots only would name the folder or its parent.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; })) return false;
    for (QChar c : name) {
        // Control characters and the characters Windows forbids in file names are refused.
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) return false;
    }
    return true;
}

QString design_path(DesignerKind kind, const QString& title) {
    return QDir(data_folder::root()).filePath(title.trimmed() + traits(kind).extension);
}

// Returns bare file names, not paths, matching the extension in any case and in Arabic order.
QStringList design_files(DesignerKind kind) {
    const QString extension = traits(kind).extension;
    QStringList out;
    const QFileInfoList entries = QDir(data_folder::root()).entryInfoList(QDir::Files);
    for (const QFileInfo& info : entries) {
        if (info.fileName().endsWith(extension, Qt::CaseInsensitive)) out << info.fileName();
    }
    sort_arabic(out);
    return out;
}

// A design file is a list template whose entries are caption and width lines in turn.
Status write_list_design(const QString& path, const QString& title, const QStringList& captions,
                         const QVector<int>& widths) {
    QStringList lines;
    for (int k = 0; k < captions.size(); ++k) {
        lines << captions.at(k);
        // Each width is written padded with spaces and read back trimmed; a caption without a
        // width gets 0.
        lines << QStringLiteral(" %1 ").arg(k < widths.size() ? widths.at(k) : 0);
    }
    // A caption the code page cannot hold is refused, not saved with '?' in its place.
    if (const QString outside = codepage::outside_1256(title.trimmed() + QLatin1Char('\n') +
                                                       lines.join(QLatin1Char('\n')));
        !outside.isEmpty())
        return Status::fail(codepage::cannot_hold_message(path, outside));
    // write_list_template() trims the title, as the check above did.
    if (!write_list_template(path, title, lines))
        return Status::fail(QStringLiteral("تعذر حفظ الكشف في الملف %1").arg(isolate_path(path)));
    return {};
}

Result<ListDesign> read_list_design(const QString& path) {
    auto file = read_list_template(path);
    if (!file) return file.status();
    const QStringList& lines = file->entries;
    ListDesign design;
    design.title = file->title;
    // Lines are read in pairs; an odd last caption gets a width of 0, and a width that is not a
    // number also reads as 0.
    for (int i = 0; i < lines.size(); i += 2) {
        design.captions << lines.at(i);
        const double width = i + 1 < lines.size() ? lines.at(i + 1).trimmed().toDouble() : 0;
        design.widths << to_int16(std::nearbyint(width));
    }
    return design;
}

quint32 colour_box_value(int box) {
    static constexpr quint32 values[kColourBoxes] = {0x00FFFFFF, 0x00C0C0FF, 0x00C0E0FF,
                                                     0x00C0FFFF, 0x00C0FFC0, 0x00FFFFC0,
                                                     0x00FFC0C0, 0x00FFC0FF, 0x00E0E0E0};
    // Any box outside the table gets the first value.
    return box >= 0 && box < kColourBoxes ? values[box] : values[0];
}

QColor windows_colour(quint32 value) {
    // The low byte is red, the next green and the third blue, so 0x00112233 gives red 0x33, green
    // 0x22 and blue 0x11.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace tawlex::printer_list
