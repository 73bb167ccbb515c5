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
    // Larger files are not ours: they are never read.
    static constexpr qint64 maxBytes = 64 * 1024;

    explicit ProgramIni(QString path) : m_path(std::move(path)) {}

    // <folder>/<base>.ini for the settings file <folder>/<base>.in4.
    static QString pathBeside(const QString& in4Path);

    const QString& path() const { return m_path; }

    // Once at start-up: a file larger than maxBytes, or one QSettings cannot
    // parse, is moved aside to <base>.ini.broken and a fresh, empty one is
    // written. The message to tell the user then; empty when the file is
    // sound or missing.
    QString setAsideIfBroken();

    // The value of `key` in `group`; `fallback` when the file, the group or
    // the key is missing, when the file is larger than maxBytes, or when
    // something other than a file has the name.
    QVariant value(const QString& group, const QString& key, const QVariant& fallback) const;

    // Sets `values`, keys of `group`, and writes the file anew in one step,
    // every other entry kept (a broken file is set aside first). A failed
    // write leaves the old file whole.
    SaveResult setValues(const QString& group, const QList<std::pair<QString, QVariant>>& values);

private:
    // Too large, or a file QSettings cannot parse.
    bool isBroken() const;

    QString m_path;
};
