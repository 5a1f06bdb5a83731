#include "platform/readers/mdb_answer.h"

// mdbtools.h uses glib and iconv types without including them in C++.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/readers/answer_writer.h"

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
// fetched (also inside mdb_read_catalog) would crash.
bool usage_map_missing(const MdbTableDef* table) {
    return table->usage_map == nullptr || table->map_sz < 1;
}

// The catalog MSysObjects lies on page 2. The definition keeps a pointer to the
// entry, which must outlive it.
std::unique_ptr<MdbTableDef, TableFree> read_catalog_table(MdbHandle* mdb, MdbCatalogEntry& entry) {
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

bool same_name(const char* a, const char* b) {
    gchar* fa = g_utf8_casefold(a, -1);
    gchar* fb = g_utf8_casefold(b, -1);
    const bool same = g_strcmp0(fa, fb) == 0;
    g_free(fa);
    g_free(fb);
    return same;
}

// Jet pages are 2 KB (Jet 3) or 4 KB (Jet 4); smaller files cannot be a database.
constexpr long long kMinimumSize = 2 * 2048;

std::string failed(const char* reason) {
    AnswerWriter answer("table");
    answer.error(reason);
    return answer.finish();
}

}  // namespace

std::string table_answer(const char* path, const char* table_name) {
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return failed("cannot-open");
    if (info.st_size < kMinimumSize) return failed("damaged");

    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(path, MDB_NOFLAGS));
    if (!mdb) return failed("cannot-open");

    // A Jet file is whole pages; anything else was cut short.
    if (mdb->fmt && mdb->fmt->pg_size > 0 && info.st_size % mdb->fmt->pg_size != 0)
        return failed("damaged");
    {
        MdbCatalogEntry entry;
        const auto objects = read_catalog_table(mdb.get(), entry);
        if (objects && usage_map_missing(objects.get())) return failed("damaged");
    }
    GPtrArray* catalog = mdb_read_catalog(mdb.get(), MDB_TABLE);
    if (!catalog) return failed("damaged");
    bool listed = false;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (same_name(entry->object_name, table_name)) listed = true;
    }
    std::vector<char> name(table_name, table_name + std::char_traits<char>::length(table_name) + 1);
    std::unique_ptr<MdbTableDef, TableFree> table(
        mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE));
    if (!table) {
        // Listed but unreadable, or missing from a catalog cut short: a damaged file.
        return failed(listed || catalog_damaged(mdb.get()) ? "damaged" : "no-table");
    }
    if (usage_map_missing(table.get())) return failed("damaged");
    if (!mdb_read_columns(table.get())) return failed("no-columns");

    AnswerWriter answer("table", size_t(std::min<off_t>(info.st_size, 64 << 20)));
    const unsigned int count = table->num_cols;
    const size_t bind_size = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(bind_size + 1, 0));
    std::vector<int> lengths(count, 0);
    std::vector<bool> bound(count, false);
    answer.line("columns");
    for (unsigned int i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        answer.field(column->name);
        // Pictures and other binary objects are not text; they read as empty.
        if (column->col_type == MDB_OLE) continue;
        mdb_bind_column(table.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
        bound[i] = true;
    }

    unsigned long long rows = 0;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        answer.line("row");
        for (unsigned int i = 0; i < count; ++i) {
            const int len = bound[i] ? lengths[i] : 0;
            answer.field(len > 0 ? std::string_view(buffers[i].data(),
                                                    std::min<size_t>(size_t(len), bind_size))
                                 : std::string_view());
            buffers[i][0] = '\0';
            lengths[i] = 0;
        }
        ++rows;
    }
    // A table that claims more rows than its pages gave was cut short.
    if (table->num_rows > rows) return failed("damaged");
    return answer.finish();
}

}  // namespace tawlex::readers
