#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// One announcement: the text to speak and its two flags.
struct TapeRow {
    QString TapeText;
    qint16 StepFlag = 0; // 1: the announcement step also steps the fares
    qint16 SndFlag = 0;  // 1 to 3: SndPre1 to SndPre3 before it; else no sound
};

// The options that choose the sound before an announcement.
struct PreSoundSettings {
    bool PreSndAlways = false; // SndPre before every forward step; else by SndFlag
    bool PreSndSync = false;   // the sound plays to its end before the speech
    QString SndPre;
    QString SndPre1;
    QString SndPre2;
    QString SndPre3;
};

// What an accepted tape step does: optionally a sound, then row `row` spoken.
struct TapeStep {
    qint32 row = 0;
    QString sound;  // empty: no sound
    QString suffix; // "S3" forward, "S2" back
    bool wait = false;
};

enum class TapeLoadResult {
    Loaded, // every line read; TapePos is 0
    Failed, // nothing or part read; the tape frame goes disabled
};

// The announcement data of the current route and the position in it.
//
// The file N + "tp.csv": code page 932 text, lines ended by CR LF (a bare LF
// is accepted), no header, line k is row k. A file an ordinary text editor
// saved in UTF-8 (with or without a byte order mark) is read too, as the
// folder's one encoding decision has it (TextEncoding), and blank lines at
// the end are no rows. Each line has exactly
// three comma-separated fields: the text, then StepFlag and SndFlag as signed 16-bit decimal
// integers (blanks around them allowed, empty reads as 0). The text may be enclosed in double
// quotes, which it must be when it holds a comma; the quotes are not part of it and the closing one
// must be followed by the comma. A blank line, fewer or more fields, a number that is not a 16-bit
// integer, an unclosed quote (a field spanning lines) or bytes that are not code page 932 make the
// line bad.
//
// TapePos is independent of the fare data's current row; 0 means before the
// first row.
class TapeData final {
public:
    // `folder` (with "/" appended unless it is empty or ends in one) + `n` +
    // "tp.csv".
    static QString tapeFilePath(const QString& folder, const QString& n);

    // Reads the file of route `n`: tapeFilePath, or when that does not exist
    // the one file there named like it in other letter case (with several,
    // n + "Tp.csv", else the first by name). A file that cannot be opened or read leaves
    // table, TapeCount and TapePos as they were. Otherwise TapeCount becomes
    // the number of lines and the table that many empty rows, filled line by
    // line: a bad line ends the read there, keeping the rows before it, with
    // TapePos left at the bad line's number. A file without lines gives
    // TapeCount 0 and fails too.
    TapeLoadResult LoadTapeData(const QString& folder, const QString& n);
    // The same on the bytes of a file that could be read.
    TapeLoadResult readTapeData(QByteArrayView bytes);

    // The rows' lines of a file's bytes as the reader takes them: after any
    // byte order mark, without blank lines at the end, each with its line
    // end. `isUtf8` tells whether they are read as UTF-8.
    static QList<QByteArrayView> fileLines(QByteArrayView bytes, bool* isUtf8 = nullptr);

    // Why the last LoadTapeData() failed, naming the file and the line, for
    // the operator; empty when it loaded or there is no such file.
    const QString& problem() const { return m_problem; }

    struct WriteResult {
        QByteArray bytes;
        // Empty on success; otherwise which row cannot be written and why.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };
    // One line as the reader above reads it back: the text, in double quotes
    // when it holds a comma, then StepFlag and SndFlag in decimal, ended by
    // CR LF, in code page 932. Refused: a text with a line end, one that
    // starts with a double quote or holds one beside a comma (the format has
    // no escape for it), and a character code page 932 does not give back.
    static WriteResult writeLine(const TapeRow& row);
    // Every row's line; the first row that cannot be written fails it all.
    static WriteResult write(std::span<const TapeRow> rows);

    qint32 GetTapeCount() const { return m_tapeCount; }
    qint32 GetTapePos() const { return m_tapePos; }
    // The row's flag; 0 when `row` is not 1 to TapeCount.
    qint16 GetTapeSndFlag(qint32 row) const;
    qint16 GetTapeStepFlag(qint32 row) const;
    // Row 1 to TapeCount of TapeTable; nullptr outside.
    const TapeRow* tapeRow(qint32 row) const;

    // TapePos one row on and what to play and speak there; nullopt, with
    // TapePos put back to TapeCount, past the last row. With PreSndAlways the
    // sound is SndPre, otherwise the row's SndFlag chooses it.
    std::optional<TapeStep> TapeNext(const PreSoundSettings& settings);
    // TapePos one row back; nullopt, with TapePos put to 1, before the first
    // row. Only the row's SndFlag chooses the sound.
    std::optional<TapeStep> TapeBack(const PreSoundSettings& settings);

private:
    std::vector<TapeRow> m_tapeTable; // rows 1 to TapeCount at 0 to TapeCount - 1
    qint32 m_tapeCount = 0;
    qint32 m_tapePos = 0;
    QString m_problem;
};
