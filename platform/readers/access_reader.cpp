#include "platform/readers/access_reader.h"

#include "platform/bidi_text.h"

// mdbtools.h uses glib and iconv types without including them in C++.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <vector>

namespace tawlex::readers {
namespace {

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFree {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// mdbtools walks a table's data pages through its usage map without checking that
// the map could be read: a damaged definition leaves it null, and the first row
// fetched (also inside mdb_read_catalog) would crash the program.
bool usage_map_missing(const MdbTableDef* table) {
    return table->usage_map == nullptr || table->map_sz < 1;
}

// The catalog MSysObjects lies on page 2. The definition keeps a pointer to the
// entry, which must outlive it.
std::unique_ptr<MdbTableDef, TableFree> read_catalog_table(MdbHandle* mdb,
                                                           MdbCatalogEntry& entry) {
    entry = {};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    std::snprintf(entry.object_name, sizeof entry.object_name, "MSysObjects");
    return std::unique_ptr<MdbTableDef, TableFree>(mdb_read_table(&entry));
}

// True when a table gives fewer rows than its definition counts: its data
// pages were cut off.
bool rows_missing(MdbTableDef* table) {
    mdb_read_columns(table);
    mdb_rewind_table(table);
    unsigned int rows = 0;
    while (mdb_fetch_row(table)) ++rows;
    return rows < table->num_rows;
}

// A catalog cut short may lack the entry of a table that the whole file holds.
bool catalog_damaged(MdbHandle* mdb) {
    MdbCatalogEntry entry;
    const auto catalog = read_catalog_table(mdb, entry);
    return !catalog || usage_map_missing(catalog.get()) || rows_missing(catalog.get());
}

// Jet pages are 2 KB (Jet 3) or 4 KB (Jet 4); smaller files cannot be a database.
constexpr qint64 kMinimumSize = 2 * 2048;

}  // namespace

int AccessTable::column_index(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString AccessTable::text(int row, const QString& column) const {
    const int c = column_index(column);
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows[row].size()) return {};
    return rows[row][c];
}

Result<AccessTable> read_access_table(const QString& path, const QString& table_name) {
    const QString cannot_open = QStringLiteral("تعذر فتح قاعدة البيانات ") + isolate_path(path);
    const QString damaged =
        QStringLiteral("قاعدة البيانات تالفة او ناقصة ولا يمكن قراءتها ") + isolate_path(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        return Result<AccessTable>::fail(cannot_open);
    }
    if (info.size() < kMinimumSize) return Result<AccessTable>::fail(damaged);

    const QByteArray native = QFile::encodeName(path);
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(native.constData(), MDB_NOFLAGS));
    if (!mdb) return Result<AccessTable>::fail(cannot_open);

    // A Jet file is whole pages; anything else was cut short.
    if (mdb->fmt && mdb->fmt->pg_size > 0 && info.size() % mdb->fmt->pg_size != 0) {
        return Result<AccessTable>::fail(damaged);
    }
    const QString no_table = QStringLiteral("لا يوجد في قاعدة البيانات جدول باسم ") + table_name;
    {
        MdbCatalogEntry entry;
        const auto objects = read_catalog_table(mdb.get(), entry);
        if (objects && usage_map_missing(objects.get())) return Result<AccessTable>::fail(damaged);
    }
    GPtrArray* catalog = mdb_read_catalog(mdb.get(), MDB_TABLE);
    if (!catalog) return Result<AccessTable>::fail(damaged);
    bool listed = false;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (QString::fromUtf8(entry->object_name).compare(table_name, Qt::CaseInsensitive) == 0) {
            listed = true;
        }
    }
    QByteArray name = table_name.toUtf8();
    std::unique_ptr<MdbTableDef, TableFree> table(
        mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE));
    if (!table) {
        // Listed but unreadable, or missing from a catalog cut short: a damaged file.
        const bool damaged_file = listed || catalog_damaged(mdb.get());
        return Result<AccessTable>::fail(damaged_file ? damaged : no_table);
    }
    if (usage_map_missing(table.get())) return Result<AccessTable>::fail(damaged);
    if (!mdb_read_columns(table.get())) {
        return Result<AccessTable>::fail(QStringLiteral("تعذرت قراءة اعمدة الجدول ") + table_name);
    }

    AccessTable result;
    const unsigned int count = table->num_cols;
    const size_t bind_size = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(bind_size + 1, 0));
    std::vector<int> lengths(count, 0);
    std::vector<bool> bound(count, false);
    for (unsigned int i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        result.columns << QString::fromUtf8(column->name);
        // Pictures and other binary objects are not text; they read as empty.
        if (column->col_type == MDB_OLE) continue;
        mdb_bind_column(table.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
        bound[i] = true;
    }

    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        QStringList row;
        row.reserve(int(count));
        for (unsigned int i = 0; i < count; ++i) {
            const int len = bound[i] ? lengths[i] : 0;
            row << (len > 0 ? QString::fromUtf8(buffers[i].data(),
                                                int(std::min<size_t>(size_t(len), bind_size)))
                            : QString());
            buffers[i][0] = '\0';
            lengths[i] = 0;
        }
        result.rows << row;
    }
    // A table that claims more rows than its pages gave was cut short.
    if (table->num_rows > unsigned(result.rows.size())) {
        return Result<AccessTable>::fail(damaged);
    }
    return result;
}

}  // namespace tawlex::readers
