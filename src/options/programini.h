#pragma once

#include <reslib/safesave.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// The program's own settings, beside the .in4 and under the same base name:
// <base>.ini, an INI file of QSettings with one group per subject
// ([display], [voice], ...). The .in4 keeps only what the design puts there.
class ProgramIni final {
public:
    explicit ProgramIni(QString path) : m_path(std::move(path)) {}

    // <folder>/<base>.ini for the settings file <folder>/<base>.in4.
    static QString pathBeside(const QString& in4Path);

    const QString& path() const { return m_path; }

    // The value of `key` in `group`; `fallback` when the file, the group or
    // the key is missing, or when something other than a file has the name.
    QVariant value(const QString& group, const QString& key, const QVariant& fallback) const;

    // Sets `key` in `group` and writes the file anew, every other entry kept.
    // A failed write leaves the old file whole.
    SaveResult setValue(const QString& group, const QString& key, const QVariant& value);
    // Several keys of `group` in one write.
    SaveResult setValues(const QString& group, const QList<std::pair<QString, QVariant>>& values);

private:
    QString m_path;
};
