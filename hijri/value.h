#pragma once
// A loosely typed value as the date operations accept it: text, a date value, a number
// (taken as a day number where a date is meant) or nothing (Null).
#include <QString>
#include <variant>

#include "hijri/day_number.h"

namespace tawlex::hijri {

class Value {
public:
    enum class Kind { Null, Text, Date, Number };

    Value() = default;
    Value(const QString& text) : m_value(text) {}
    Value(const char* text) : m_value(QString::fromUtf8(text)) {}
    Value(DateValue date) : m_value(date) {}
    Value(double number) : m_value(number) {}
    Value(int number) : m_value(double(number)) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_date() const { return kind() == Kind::Date; }
    bool is_number() const { return kind() == Kind::Number; }

    // Each accessor gives an empty text, day 0 or 0 when the value is of another kind.
    QString text() const { return is_text() ? std::get<QString>(m_value) : QString(); }
    DateValue date() const { return is_date() ? std::get<DateValue>(m_value) : DateValue(); }
    double number() const { return is_number() ? std::get<double>(m_value) : 0.0; }

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, QString, DateValue, double> m_value;
};

}  // namespace tawlex::hijri
