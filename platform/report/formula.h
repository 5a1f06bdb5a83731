#pragma once
// The record-selection formulas of the report control: fields in braces
// ({student.safe}), single-quoted text ('O''Brien'), trim(field or text) without
// the blanks around it, =, <>, LIKE with * and ?, and, or, not and parentheses.
// A formula is parsed once and then evaluated on each row; values never reach SQL.
#include "platform/result.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <memory>

namespace tawlex::report {

struct FieldRef {
    QString table;
    QString column;
    // "{table.column}", as a formula writes it
    QString text() const {
        return QLatin1Char('{') + table + QLatin1Char('.') + column + QLatin1Char('}');
    }
    bool operator==(const FieldRef& o) const {
        return table.compare(o.table, Qt::CaseInsensitive) == 0 &&
               column.compare(o.column, Qt::CaseInsensitive) == 0;
    }
};

// Splits "table.column" (without braces) at its first dot; nullopt when either
// part is empty.
std::optional<FieldRef> split_field(const QString& inner);

class Formula {
public:
    struct Node;

    Formula();
    // An empty (or blank) text is the formula that selects every row.
    static Result<Formula> parse(const QString& text);

    bool selects_all() const { return m_root == nullptr; }
    const QString& text() const { return m_text; }
    // The fields the formula reads, each once; evaluate() asks for them by index.
    const QVector<FieldRef>& fields() const { return m_fields; }

    // value(i) is the text of fields()[i] on the row (null reads as empty).
    bool evaluate(const std::function<QString(int)>& value) const;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
    QVector<FieldRef> m_fields;
};

// A value as a formula text literal: single-quoted, a quote inside doubled, so
// the value cannot end the literal or change the formula.
QString formula_literal(const QString& value);

// Whole-text match: '*' any run of characters, '?' exactly one. Case matters.
bool like_match(const QString& text, const QString& pattern);

}  // namespace tawlex::report
