#pragma once
// The Arabic captions of the local tables' Latin-named columns: "الصف" for
// student.safe, "الفصل" for student.fasel. The students working table of
// tevos2.mdb is named by them, and the field lists show them to the user.
#include <QString>
#include <vector>

namespace tawlex::schema {

struct ColumnCaption {
    QString table;
    QString column;
    QString caption;
};

// The columns the students working table copies by position, in its order:
// student positions 0..7 (working columns 1..8), phone positions 1..5 (9..13),
// and phone's ginseah (16). Each working column is named by its caption.
const std::vector<ColumnCaption>& working_table_sources();

// The caption of a column of a local table (table and column compared without
// regard to case, as the engine does); empty when it has none.
QString column_caption(const QString& table, const QString& column);

}  // namespace tawlex::schema
