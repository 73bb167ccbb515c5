/*
 * Turns the settings records into the bytes of the .in4 file and back. One function, walk, visits
 * the fields in file order and calls the same method names on a Writer, which appends to a byte
 * array, or on a Reader, which takes from the front of one. write and read run it in memory;
 * writeFile and readFile add the disk access and turn its failures into messages. Short data is no
 * error when reading, whereas an overlong text stops a save.
 */
#include <options/settingsfile.h>

#include <reslib/cp932.h>
#include <reslib/safesave.h>
#include <reslib/systemreason.h>

#include <QFile>
#include <QStringView>
#include <QtEndian>

#include <cerrno>

namespace {

// The one description of the file's field order, walked by the writer and by
// the reader alike, so the two cannot drift apart.
template <typename Io, typename Records> void walk(Io& io, Records& r)
{
    // auto& becomes a const reference when the Writer walks const records and a mutable one for
    // the Reader. The order and width of these calls are the file format: a field added, dropped
    // or moved shifts everything after it in existing files, and emptyFileBytes and maxUsefulBytes
    // have to follow.
    auto& path = r.optionInfo.dataPath;
    io.str(path.FareDataDir, u"運賃データのフォルダー");
    io.str(path.TapeDataDir, u"放送用データのフォルダー");

    auto& panel = r.optionInfo.panel;
    io.i16(panel.SeiriAutoDisp);
    io.color(panel.SeiriColorOff);
    io.color(panel.SeiriColorOn1);
    io.color(panel.SeiriColorOn2);
    io.i16(panel.SeiriStyle);
    io.i16(panel.SeiriZero);
    io.i16(panel.PanelAuto);
    io.i16(panel.PanelIndiv);
    io.i16(panel.PanelOffBuiltIn);
    io.i16(panel.PanelOffUser);
    io.i16(panel.PanelOn1BuiltIn);
    io.i16(panel.PanelOn1User);
    io.i16(panel.PanelOn2BuiltIn);
    io.i16(panel.PanelOn2User);
    io.str(panel.PanelFileOff, u"バックライトOFF時の画像");
    io.str(panel.PanelFileOn1, u"バックライトON1時の画像");
    io.str(panel.PanelFileOn2, u"バックライトON2時の画像");

    auto& degit = r.optionInfo.degit;
    io.color(degit.BackColor);
    io.color(degit.BaseForeColor);
    io.color(degit.DegitForeColor);
    io.i16(degit.InfoStopOn);
    io.i16(degit.InfoStopKoma);
    io.i16(degit.InfoZeroBase);
    io.i16(degit.InfoSeiriOn);
    io.i16(degit.InfoSeiriKoma);
    io.i16(degit.InfoRouteOn);
    io.i16(degit.InfoRouteKoma);
    io.i16(degit.InfoColOn);
    io.i16(degit.InfoColNo);
    io.i16(degit.InfoColKoma);

    auto& chimei = r.optionInfo.chimei;
    io.color(chimei.BackColor);
    io.color(chimei.ForeColor);
    io.i16(chimei.FontMode);
    io.i16(chimei.FontBold);
    io.i16(chimei.TsugiwaMode);
    io.color(chimei.TsugiwaColor);
    io.i16(chimei.TsugiwaFontMode);
    io.i16(chimei.TsugiwaBold);

    auto& sound = r.optionInfo.sound;
    // Ten texts and nine I16 values: with the texts empty, 10 × 2 + 9 × 2 = 38 bytes.
    io.str(sound.SndRouteSet, u"系統設定時のサウンド");
    io.str(sound.SndReset, u"リセット時のサウンド");
    io.i16(sound.StepSndAlways);
    io.i16(sound.StepSndByCol);
    io.i16(sound.StepSndSync);
    io.i16(sound.StepSndAsync);
    io.str(sound.SndStep, u"データ送り・戻しのサウンド");
    io.i16(sound.StepSndCol);
    io.str(sound.SndStep1, u"データ送り・戻しのサウンド（列の値 1）");
    io.str(sound.SndStep2, u"データ送り・戻しのサウンド（列の値 2）");
    io.str(sound.SndStep3, u"データ送り・戻しのサウンド（列の値 3）");
    io.i16(sound.PreSndAlways);
    io.i16(sound.PreSndByFlag);
    io.i16(sound.PreSndSync);
    io.i16(sound.PreSndAsync);
    io.str(sound.SndPre, u"放送前のサウンド");
    io.str(sound.SndPre1, u"放送前のサウンド（フラグ 1）");
    io.str(sound.SndPre2, u"放送前のサウンド（フラグ 2）");
    io.str(sound.SndPre3, u"放送前のサウンド（フラグ 3）");

    auto& prev = r.optionInfo.seiriPrev;
    io.i16(prev.UseSeiriPrev);
    io.str(prev.SeiriPlgDir, u"整理券プラグイン");
    io.i16(prev.DatePrint);
    io.i16(prev.DateRouteSet);
    io.i16(prev.DateFixed);
    io.str(prev.FixedDate, u"整理券の固定日付");

    auto& ctl = r.ctrlDataInfo;
    io.i16(ctl.EntryMode);
    io.i32(ctl.ScrollSpeed);
    io.i32(ctl.ScrollInterval);
    io.i16(ctl.LateNight);
    io.i16(ctl.PreviewOpen);
    io.i32(ctl.CtlLeft);
    io.i32(ctl.CtlTop);

    io.i32(r.formInfo.Left);
    io.i32(r.formInfo.Top);

    for (auto& c : r.CustColors)
        io.color(c);

    // The Reader skips these two bytes. The loop below runs over the array, so a different count
    // in a file does not change how much is read.
    io.degitCount();
    for (auto& e : r.DegitInfo) {
        io.i16(e.Shift);
        io.i16(e.ZeroMode);
        io.i16(e.FillZero);
    }
}

class Writer {
public:
    QByteArray bytes;
    SettingsError error;
    SettingsError warning;

    // The argument's type decides how many bytes append writes, so it must match the field's width
    // in the file.
    void i16(qint16 v) { append(v); }
    void i32(qint32 v) { append(v); }
    void color(WinColor v) { append(qint32(v)); }
    void degitCount() { append(SettingsFile::degitCount); }

    // `field` names the setting as the operator knows it, for the messages.
    void str(const QString& text, QStringView field)
    {
        // After the first overlong text later ones are skipped, so the message names the first.
        // Numbers are still appended, but write() drops the bytes.
        if (!error.ok())
            return;
        std::optional<QByteArray> encoded = cp932::encode(text);
        if (!encoded) {
            // Only the first affected setting is reported, though every such text is converted.
            if (warning.ok()) {
                warning = {SettingsError::TextNotRepresentable,
                           QStringLiteral("設定「%1」の文字「%2」はシフトJISで表せないため、"
                                          "「?」に置き換えて保存しました")
                               .arg(field, cp932::firstUnrepresentable(text))};
            }
            encoded = cp932::encodeLossy(text);
        }
        // The limit applies to encoded bytes, not characters: 32,767 two-byte characters make
        // 65,534 bytes and fit, one more makes 65,536 and fails.
        if (encoded->size() > 0xFFFF) {
            error = {SettingsError::TextTooLong,
                     QStringLiteral("設定「%1」の文字列が長すぎて保存できません"
                                    "（%2 バイト、最大 65535 バイト）")
                         .arg(field)
                         .arg(encoded->size())};
            return;
        }
        // "C:" is stored as 02 00 43 3A.
        append(quint16(encoded->size()));
        bytes.append(*encoded);
    }

private:
    template <typename T> void append(T value)
    {
        char raw[sizeof(T)];
        // Fixes the byte order whatever the machine: 300 as a qint16 gives 2C 01.
        qToLittleEndian<T>(value, raw);
        bytes.append(raw, qsizetype(sizeof(T)));
    }
};

// Takes fields from the front of the data. Once a field does not fit, it and
// everything after it read as zero or empty.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    void i16(qint16& v) { v = take<qint16>(); }
    void i32(qint32& v) { v = take<qint32>(); }
    void color(WinColor& v) { v = WinColor(take<qint32>()); }
    void degitCount() { take<qint16>(); }

    void str(QString& text, QStringView)
    {
        const quint16 count = take<quint16>();
        // When the count itself did not fit, take returned 0, but m_ended is set by then and the
        // text is still cleared.
        if (!fits(count)) {
            text.clear();
            return;
        }
        QString decoded = cp932::decodeLossy(m_data.sliced(m_pos, count).toByteArray());
        m_pos += count;
        // '?' has a code page 932 form, the replacement character has none.
        text = decoded.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
    }

private:
    bool fits(qsizetype n)
    {
        // m_ended stays set. With three bytes left, an I32 does not fit, and an I16 after it reads
        // as 0 although two bytes remain; otherwise it would pick up part of the wrong field.
        if (!m_ended && n > m_data.size() - m_pos)
            m_ended = true;
        return !m_ended;
    }

    template <typename T> T take()
    {
        if (!fits(qsizetype(sizeof(T))))
            return T(0);
        const T v = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return v;
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ended = false;
};

SettingsError fileError(SettingsError::Code code, const QString& what, const QString& path,
                        const QString& reason)
{
    // All three are filled in by one call, so a "%1" inside a path is not taken for a placeholder.
    return {code, QStringLiteral("%1（%2：%3）").arg(what, path, reason)};
}

} // namespace

QString SettingsFile::fileName(const QString& folder, const QString& baseName)
{
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + baseName + QStringLiteral(".in4");
}

SettingsFile::WriteResult SettingsFile::write(const SettingsRecords& records)
{
    Writer writer;
    walk(writer, records);
    if (!writer.error.ok())
        return {QByteArray(), writer.error, SettingsError{}};
    return {writer.bytes, SettingsError{}, writer.warning};
}

SettingsError SettingsFile::writeFile(const QString& path, const SettingsRecords& records)
{
    const WriteResult bytes = write(records);
    // Returns before the disk is touched, so the earlier file stays.
    if (!bytes.ok())
        return bytes.error;
    const SaveResult saved = saveAtomically(path, bytes.bytes);
    switch (saved.failure) {
    case SaveResult::None:
        // The file is saved at this point, yet ok() is false for a warning. Callers have to tell
        // TextNotRepresentable from the real failures by its code.
        return bytes.warning;
    case SaveResult::NotRegularFile:
        return fileError(SettingsError::NotRegularFile,
                         QStringLiteral("設定ファイルを保存できません"), path, saved.description);
    case SaveResult::OpenFailed:
        return fileError(SettingsError::OpenFailed, QStringLiteral("設定ファイルを作成できません"),
                         path, saved.description);
    case SaveResult::WriteFailed:
        return fileError(SettingsError::WriteFailed, QStringLiteral("設定ファイルに書き込めません"),
                         path, saved.description);
    case SaveResult::CommitFailed:
        break;
    }
    return fileError(SettingsError::CommitFailed, QStringLiteral("設定ファイルを保存できません"),
                     path, saved.description);
}

SettingsRecords SettingsFile::read(QByteArrayView data)
{
    SettingsRecords records;
    Reader reader(data);
    // Every field walked is assigned even when the data is empty, so none keeps its initial value.
    walk(reader, records);
    return records;
}

SettingsFile::ReadResult SettingsFile::readFile(const QString& path)
{
    QFile file(path);
    // Cleared so that an older error is not given as the reason.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return {SettingsRecords{},
                fileError(SettingsError::OpenFailed, QStringLiteral("設定ファイルを開けません"),
                          path, systemreason::ofFile(file, errno))};
    errno = 0;
    // Reads at most 344 + 17 × 65,535 = 1,114,439 bytes and ignores the rest. An empty result can
    // mean an empty file or a failed read, so file.error() decides.
    const QByteArray data = file.read(maxUsefulBytes);
    if (file.error() != QFileDevice::NoError)
        return {SettingsRecords{},
                fileError(SettingsError::ReadFailed, QStringLiteral("設定ファイルを読み込めません"),
                          path, systemreason::ofFile(file, errno))};
    return {read(data), SettingsError{}};
}
