#pragma once
// The tables of tevos.mdb and tevos2.mdb with their column order (several tables
// are read and written by column position, so the order here binds).
#include "database.h"

namespace tawlex::schema {

Status create_tevos_tables(Database& db);   // student, phone, تنسيق
Status create_tevos2_tables(Database& db);  // tech, info, moh, SOLLAM, student (working table)

// Creates tevos.mdb / tevos2.mdb in the data folder with their empty tables when
// the files are missing. An existing file is never touched.
Status ensure_databases();

// Brings a table of an older installation up to date: adds the text column School when the
// table has none (names compared without regard to case). The program cannot work without
// the file and its table, so each failure names them.
Status add_school_column(const QString& path, const QString& table);

// Columns of the students working table of tevos2.mdb in position order.
QStringList working_table_columns();
// Columns of info in position order (0..28; the five salary columns follow).
QStringList info_columns();

}  // namespace tawlex::schema
