/*
 * Reads and writes settings in an INI file through QSettings, with checks around each access. The
 * object holds only the path, and each call looks at the file on disk again. A save first moves a
 * broken file out of the way, then edits a scratch copy and hands the finished bytes to
 * saveAtomically.
 */
#include <options/programini.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

QString ProgramIni::pathBeside(const QString& in4Path)
{
    const QFileInfo in4(in4Path);
    // Only the last suffix is dropped: /a/fare.v2.in4 gives /a/fare.v2.ini.
    return in4.path() + QStringLiteral("/") + in4.completeBaseName() + QStringLiteral(".ini");
}

bool ProgramIni::isBroken() const
{
    const QFileInfo info(m_path);
    if (!info.isFile())
        return false;
    // Tested before QSettings is built, so an oversized file is not parsed.
    if (info.size() > maxBytes)
        return true;
    QSettings settings(m_path, QSettings::IniFormat);
    // QSettings may put off parsing a section until it is asked for; listing the keys makes it
    // parse them all, so the status covers the whole file.
    settings.allKeys();
    return settings.status() == QSettings::FormatError;
}

QString ProgramIni::setAsideIfBroken()
{
    if (!isBroken())
        return {};
    const QString aside = m_path + QStringLiteral(".broken");
    const QString shown = QDir::toNativeSeparators(m_path);
    // QFile::rename does not overwrite, so an earlier .broken file has to go first; only the
    // latest one is kept.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        return QStringLiteral(
                   "設定ファイル「%1」が壊れています（大きすぎるか、読めません）。別の名前に"
                   "移せないので、このファイルの設定は使わずに起動します。")
            .arg(shown);
    const SaveResult fresh = saveAtomically(m_path, QByteArray());
    return QStringLiteral(
               "設定ファイル「%1」が壊れていた（大きすぎるか、読めない）ので「%2」に移し、"
               "新しく作り直しました%3。")
        .arg(shown, QDir::toNativeSeparators(aside),
             fresh.ok() ? QString()
                        : QStringLiteral("（ただし書き込めません：%1）").arg(fresh.description));
}

QVariant ProgramIni::value(const QString& group, const QString& key, const QVariant& fallback) const
{
    // A pipe or a device of that name is not read: it could hold the
    // start-up for ever; nor is a file too large to be ours.
    const QFileInfo info(m_path);
    if (!info.isFile() || info.size() > maxBytes)
        return fallback;
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key, fallback);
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
    setAsideIfBroken();
    // A missing file is no error: the scratch copy then starts empty and the save creates the
    // file.
    if (QFileInfo(m_path).isFile() && !QFile::copy(m_path, copy))
        return {SaveResult::OpenFailed, QStringLiteral("設定を読めません")};
    {
        QSettings settings(copy, QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(group + QLatin1Char('/') + key, value);
        // Forces the changes into the scratch file, so that the status tested next includes the
        // writing.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {SaveResult::WriteFailed, QStringLiteral("設定を書き込めません")};
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly))
        return {SaveResult::WriteFailed, QStringLiteral("設定を書き込めません")};
    return saveAtomically(m_path, written.readAll());
}
