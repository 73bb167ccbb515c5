#include <options/programini.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

QString ProgramIni::pathBeside(const QString& in4Path)
{
    const QFileInfo in4(in4Path);
    return in4.path() + QStringLiteral("/") + in4.completeBaseName() + QStringLiteral(".ini");
}

QVariant ProgramIni::value(const QString& group, const QString& key, const QVariant& fallback) const
{
    // A pipe or a device of that name is not read: it could hold the
    // start-up for ever.
    if (!QFileInfo(m_path).isFile())
        return fallback;
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key, fallback);
}

SaveResult ProgramIni::setValue(const QString& group, const QString& key, const QVariant& value)
{
    return setValues(group, {{key, value}});
}

SaveResult ProgramIni::setValues(const QString& group,
                                 const QList<std::pair<QString, QVariant>>& values)
{
    // QSettings edits a scratch copy; the result replaces the file in one
    // safe step, so a full disk never leaves half a file.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return {SaveResult::OpenFailed, QStringLiteral("作業用のフォルダを作れません")};
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (QFileInfo(m_path).isFile() && !QFile::copy(m_path, copy))
        return {SaveResult::OpenFailed, QStringLiteral("設定を読めません")};
    {
        QSettings settings(copy, QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(group + QLatin1Char('/') + key, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {SaveResult::WriteFailed, QStringLiteral("設定を書き込めません")};
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly))
        return {SaveResult::WriteFailed, QStringLiteral("設定を書き込めません")};
    return saveAtomically(m_path, written.readAll());
}
