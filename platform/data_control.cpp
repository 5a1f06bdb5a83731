/*
 * Binds line edits to columns of a record set read from a database file. refresh opens the file
 * and the set, and show_current copies the current row into the boxes while remembering each text
 * it showed. save_changed_boxes writes back only boxes whose text now differs from that remembered
 * text, and move_first saves that way before it moves.
 */
#include "data_control.h"

#include <QLineEdit>

namespace tawlex {

DataControl::DataControl(QObject* parent) : QObject(parent) {}

void DataControl::set_source(const QString& database_path, const TableQuery& query) {
    m_path = database_path;
    m_query = query;
    m_open = false;
}

void DataControl::bind(QLineEdit* box, const QString& column) {
    m_bindings.push_back({box, column, box->text()});
}

Status DataControl::refresh() {
    m_open = false;
    // The open connection is kept while the path is unchanged; a new path from set_source opens a
    // fresh one.
    if (!m_db || m_db->path() != m_path) {
        auto db = Database::open(m_path);
        if (!db.ok()) return db.status();
        m_db = *db;
    }
    auto set = RecordSet::open(m_db, m_query);
    if (!set.ok()) return set.status();
    m_set = std::move(*set);
    m_set.move_first();
    m_open = true;
    show_current();
    return {};
}

void DataControl::show_current() {
    for (auto& b : m_bindings) {
        if (!b.box) continue;
        // With no current row the boxes show nothing, as an empty table shows.
        const QString value = m_set.eof() ? QString() : m_set.text(b.column);
        b.box->setText(value);
        // This remembered text is what save_changed_boxes compares each box against.
        b.shown = value;
    }
}

Status DataControl::save_changed_boxes() {
    if (!m_open || m_set.eof() || m_set.bof()) return {};
    bool changed = false;
    for (const auto& b : m_bindings) {
        if (b.box && b.box->text() != b.shown) changed = true;
    }
    if (!changed) return {};
    m_set.edit();
    for (const auto& b : m_bindings) {
        if (b.box && b.box->text() != b.shown) m_set.set(b.column, b.box->text());
    }
    return m_set.update();
}

Status DataControl::move_first() {
    // The move and the display of the first row happen even when the save failed; that save's
    // status is what the caller receives.
    Status saved = save_changed_boxes();
    m_set.move_first();
    show_current();
    return saved;
}

}  // namespace tawlex
