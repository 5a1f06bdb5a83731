#pragma once
// Errors are values: a failed operation carries the message the user will see.
#include <QString>
#include <optional>
#include <utility>

namespace tawlex {

// What kind of refusal a failure was, for callers that answer differently: another
// program holding the file can be waited for and tried again; the others cannot.
enum class FailureKind {
    Other,
    Busy,      // another program holds the file
    ReadOnly,  // the file or its place may not be written
    Full,      // no room left on the disk
    Damaged,   // the file is not what it should be
    NotFound,  // the file or the table is missing
    TimedOut,  // no answer came within the wait's bound
    Stopped,   // the user asked the operation to stop
};

class Status {
public:
    Status() = default;
    static Status fail(QString message, FailureKind kind = FailureKind::Other) {
        Status s;
        s.m_error = std::move(message);
        s.m_kind = kind;
        return s;
    }
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_error.value_or(QString()); }
    FailureKind kind() const { return m_kind; }
    bool busy() const { return !ok() && m_kind == FailureKind::Busy; }

private:
    std::optional<QString> m_error;
    FailureKind m_kind = FailureKind::Other;
};

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_error(failure.error()), m_kind(failure.kind()) {}
    static Result fail(QString message, FailureKind kind = FailureKind::Other) {
        return Result(Status::fail(std::move(message), kind));
    }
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
    FailureKind kind() const { return m_kind; }
    bool busy() const { return !ok() && m_kind == FailureKind::Busy; }
    Status status() const { return ok() ? Status() : Status::fail(m_error, m_kind); }

private:
    std::optional<T> m_value;
    QString m_error;
    FailureKind m_kind = FailureKind::Other;
};

}  // namespace tawlex
