/*
 * Supplies the data side of the designer: the field lists the pages offer, captions and labels for
 * fields, the roster choices for a preview, the preview's selection formula and its description,
 * and the render itself. Field lists come from opening the report's data files. FieldCatalog and
 * PreviewSource each build a string key from the parts of the definition their result depends on.
 * While the key matches, the cached result is reused, so editing the bands does not read the files
 * again.
 */
#include "preview_source.h"

#include <QFileInfo>

#include "platform/bidi_text.h"
#include "platform/column_captions.h"
#include "platform/data_folder.h"
#include "platform/database.h"
#include "platform/report/formula.h"
#include "platform/report/report_writer.h"
#include "printing/report_runs.h"
#include "printing/rosters.h"

namespace tawlex::designer {

using report::ReportDefinition;

namespace {

std::shared_ptr<Database> open_data_file(const ReportDefinition& def, int file) {
    auto files = report::resolve_data_files(def, {});
    // A failed resolve or a file index outside the list gives null.
    if (!files.ok() || file < 0 || file >= files->size()) return nullptr;
    const QString path = files->at(file);
    // An empty path, or one that is not an existing file, gives null before any open is tried.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    auto db = Database::open(path);
    return db.ok() ? *db : nullptr;
}

}  // namespace

const std::vector<SpecialField>& special_fields() {
    static const std::vector<SpecialField> fields{
        {QStringLiteral("{page_number}"), QStringLiteral("رقم الصفحة")},
        {QStringLiteral("{page_count}"), QStringLiteral("عدد الصفحات")},
        {QStringLiteral("{running_number}"), QStringLiteral("الرقم المتسلسل")},
        {QStringLiteral("{group_count}"), QStringLiteral("عدد صفوف المجموعة")},
        {QStringLiteral("{today}"), QStringLiteral("تاريخ اليوم")}};
    return fields;
}

std::optional<report::FieldRef> field_of(const QString& text) {
    const QString t = text.trimmed();
    // Only text wrapped in braces, once trimmed, is a field. The inner text goes to split_field.
    if (!t.startsWith(QLatin1Char('{')) || !t.endsWith(QLatin1Char('}'))) return std::nullopt;
    return report::split_field(t.mid(1, t.size() - 2));
}

QString field_caption(const QString& field) {
    // A table field's caption comes from the schema, and a special field's from the list. Anything
    // else has no caption.
    if (const auto ref = field_of(field)) return schema::column_caption(ref->table, ref->column);
    for (const auto& s : special_fields()) {
        if (s.field == field) return s.label;
    }
    return {};
}

QString field_label(const QString& field) {
    const QString caption = field_caption(field);
    // With no caption the label is the field alone. Otherwise the caption comes first, then two
    // spaces, then the field.
    return caption.isEmpty() ? isolate(field) : caption + QStringLiteral("  ") + isolate(field);
}

QStringList tables_of_file(const ReportDefinition& def, int file) {
    auto db = open_data_file(def, file);
    if (!db) return {};
    // Lists the user's tables and leaves out SQLite's own. The ESCAPE clause makes the underscore
    // literal, since _ in LIKE matches any character. A failed query yields an empty list.
    auto rows = db->query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name"));
    QStringList out;
    if (rows.ok()) {
        for (const auto& row : *rows) out << row.value(0).toString();
    }
    return out;
}

QStringList fields_of_table(const ReportDefinition& def, const report::TableRef& table) {
    auto db = open_data_file(def, table.file);
    if (!db) return {};
    const auto columns = db->table_columns(table.name);
    if (!columns.ok()) return {};
    QStringList out;
    for (const QString& column : *columns) out << report::FieldRef{table.name, column}.text();
    return out;
}

QStringList report_fields(const ReportDefinition& def) {
    QStringList out;
    for (const auto& t : def.tables()) out << fields_of_table(def, t);
    return out;
}

const QStringList& FieldCatalog::fields(const ReportDefinition& def) {
    QStringList key = def.data_files;
    // The key is the data files plus every table's name and file number. A change to a file's
    // columns that leaves these the same keeps the old list.
    for (const auto& t : def.tables()) key << t.name << QString::number(t.file);
    // Joining with the control character 0x1F keeps neighbouring names from running together into
    // the key of a different list.
    const QString joined = key.join(QChar(0x1f));
    if (joined != m_key) {
        m_fields = report_fields(def);
        m_key = joined;
    }
    // The reference stays valid until a later call with a different key replaces the list.
    return m_fields;
}

Result<QString> current_school() {
    auto name = rosters::header_school_name();
    if (!name.ok()) return name;
    return name->trimmed();
}

Result<QStringList> preview_grades() {
    const auto school = current_school();
    if (!school.ok()) return school.status();
    return rosters::grades_of_school(*school);
}

Result<QStringList> preview_classes(const QString& grade) {
    const auto school = current_school();
    if (!school.ok()) return school.status();
    return rosters::classes_of_grade(*school, grade);
}

QString all_entry() { return QStringLiteral("الكل"); }

bool reads_students(const ReportDefinition& def) {
    for (const auto& t : def.tables()) {
        if (t.name.compare(QLatin1String("student"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString preview_formula(const ReportDefinition& def, const QString& stage, const QString& school,
                        const QString& grade, const QString& fasel) {
    // A report that does not read the student table is previewed with its own selection. Other
    // reports get the print's formula for the chosen stage, grade and class, limited to the
    // school.
    if (!reads_students(def)) return def.selection;
    const QString pattern = printing::stage_pattern(stage);
    QString formula;
    // An empty grade, or the all entry, means the whole school. A grade with an empty class, or
    // the all entry, means the whole grade. Otherwise the formula covers one class.
    if (grade.isEmpty() || grade == all_entry())
        formula = printing::whole_school_formula(pattern);
    else if (fasel.isEmpty() || fasel == all_entry())
        formula = printing::whole_grade_formula(grade, pattern);
    else
        formula = printing::one_class_formula(grade, fasel, pattern);
    return printing::with_school(formula, school);
}

QString own_selection_description(const QString& formula) {
    return formula.trimmed().isEmpty()
               ? QStringLiteral("المعاينة بشرط التقرير الخاص: بلا شرط، كل الصفوف")
               : QStringLiteral("المعاينة بشرط التقرير الخاص: %1").arg(isolate(formula));
}

QString print_selection_description(const QString& grade, const QString& fasel,
                                    const QString& sort_field) {
    QString rows;
    if (grade.isEmpty() || grade == all_entry())
        rows = QStringLiteral("كل صفوف المرحلة");
    else if (fasel.isEmpty() || fasel == all_entry())
        rows = QStringLiteral("كل فصول %1").arg(grade);
    else
        rows = QStringLiteral("%1، الفصل %2").arg(grade, isolate(fasel));
    QString order = QStringLiteral("بترتيب التقرير");
    // A sort field that is empty or does not parse is described as the report's own order.
    if (auto key = report::parse_sort_field(sort_field); key.ok() && !sort_field.isEmpty()) {
        const QString field = key->field.text();
        const QString caption = schema::column_caption(key->field.table, key->field.column);
        // When the schema has no caption for the column, the field's own text names the order.
        order = QStringLiteral("مرتبة %1 حسب %2")
                    .arg(key->descending ? QStringLiteral("تنازلياً") : QStringLiteral("تصاعدياً"),
                         caption.isEmpty() ? isolate(field) : caption);
    }
    return QStringLiteral("المعاينة كما يطبع البرنامج: %1، %2").arg(rows, order);
}

Result<report::RenderedReport> PreviewSource::render(const ReportDefinition& def,
                                                     const QString& formula_text,
                                                     const QStringList& grade_names,
                                                     const QString& sort_field) {
    auto formula = report::Formula::parse(formula_text);
    // A formula that does not parse fails the render before any data is read.
    if (!formula.ok()) return formula.status();
    std::vector<report::SortKey> sort;
    // A blank sort keeps the report's own order. Sort text that does not parse fails the render.
    if (!sort_field.trimmed().isEmpty()) {
        auto key = report::parse_sort_field(sort_field);
        if (!key.ok()) return key.status();
        sort.push_back(*key);
    }
    auto files = report::resolve_data_files(def, {});
    if (!files.ok()) return files.status();

    // The rows depend on the data section, the group fields and the selection only.
    QStringList key{files->join(QLatin1Char('|')), def.table.name, QString::number(def.table.file),
                    formula_text};
    for (const auto& j : def.joins) {
        key << j.table.name << QString::number(j.table.file) << j.left.text() << j.right.text()
            << QString::number(j.inner);
    }
    // The marker words separate the lists, so entries cannot shift from one list into the next and
    // still give the same key.
    key << QStringLiteral("single");
    for (const auto& t : def.single_row) key << t.name << QString::number(t.file);
    key << QStringLiteral("order");
    for (const auto& k : def.order) key << report::sort_field_text(k);
    key << QStringLiteral("groups");
    for (const auto& g : def.groups) key << g.field.text() << QString::number(int(g.order));
    key << QStringLiteral("grades") << grade_names << QStringLiteral("sort") << sort_field;
    const QString joined = key.join(QChar(0x1f));

    if (joined != m_key || !m_data) {
        // The key is cleared before loading, so after a failed load the next call loads again
        // instead of matching the old rows.
        m_key.clear();
        auto data = report::load_report_data(def, *files, *formula, sort, grade_names);
        if (!data.ok()) return data.status();
        m_data = std::move(*data);
        m_key = joined;
    }
    // The rows were read for an earlier version of the bands: their fields must
    // still be columns of the data, as a print would check.
    for (const auto& f : def.fields()) {
        // The error names the first missing field by its text.
        if (m_data->column(f) < 0)
            return Result<report::RenderedReport>::fail(
                QStringLiteral("الحقل %1 غير موجود في بيانات التقرير").arg(f.text()));
    }
    return report::layout_report(def, *m_data, m_options);
}

}  // namespace tawlex::designer
