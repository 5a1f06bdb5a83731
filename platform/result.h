#pragma once
// Errors are values: a failed operation carries the message the user will see.
#include <QString>
#include <optional>
#include <utility>

namespace tawlex {

class Status {
public:
    Status() = default;
    static Status fail(QString message) { Status s; s.m_error = std::move(message); return s; }
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_error.value_or(QString()); }

private:
    std::optional<QString> m_error;
};

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_error(failure.error()) {}
    static Result fail(QString message) { return Result(Status::fail(std::move(message))); }
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    QString error() const { return m_error; }
    Status status() const { return ok() ? Status() : Status::fail(m_error); }

private:
    std::optional<T> m_value;
    QString m_error;
};

}  // namespace tawlex
