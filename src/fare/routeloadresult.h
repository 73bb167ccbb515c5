#pragma once

#include <QString>

// How opening and checking a route's fare data file ended. The message is the
// text the route set shows in its message box.
class RouteLoadResult final {
public:
    enum class Outcome {
        Loaded,
        FileMissing,     // no such file
        NoRows,          // the row count is 0, or the file is too short to hold one
        SectionTooLarge, // the section is not smaller than the row count (or C < 0)
        ReadFailed,      // cannot be opened or read, ends early, or more than 301 rows
    };

    static RouteLoadResult loaded() { return RouteLoadResult(Outcome::Loaded, QString()); }
    static RouteLoadResult fileMissing();
    static RouteLoadResult noRows();
    static RouteLoadResult sectionTooLarge();
    static RouteLoadResult readFailed(const QString& description)
    {
        return RouteLoadResult(Outcome::ReadFailed, description);
    }

    Outcome outcome() const { return m_outcome; }
    bool ok() const { return m_outcome == Outcome::Loaded; }
    // Empty when loaded.
    const QString& message() const { return m_message; }

private:
    RouteLoadResult(Outcome outcome, const QString& message)
        : m_outcome(outcome), m_message(message)
    {
    }

    Outcome m_outcome;
    QString m_message;
};
