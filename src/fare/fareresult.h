#pragma once

#include <QString>

// Outcome of an operation on fare data: success, or a failure with a message
// in Japanese that the caller can show as it is.
class FareResult final {
public:
    static FareResult success() { return FareResult(); }
    static FareResult failure(const QString& message) { return FareResult(message); }

    bool ok() const { return m_message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return m_message; }

private:
    FareResult() = default;
    explicit FareResult(const QString& message) : m_message(message) {}

    QString m_message;
};
