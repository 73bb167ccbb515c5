#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace reading {

// Readings of place names, station names and proper nouns, from Debian's
// SKK dictionaries (skkdic, skkdic-extra), which the build turns into the
// file "placenames.tsv" installed beside the program's other data. The
// reading path asks it about the stretches of nouns MeCab finds (母恋,
// 港南町), so that a stop name is read as the place is called rather than
// word by word. Without the file everything reads as before.
//
// The file: UTF-8, one written form a line, its readings after a tab in
// katakana as said (long vowels as ー), the preferred one first, separated
// by commas from those as likely and by blanks from the others; lines sorted by
// their bytes, so that it is searched where it lies and never loaded whole: a
// lookup reads the stretch its line lies in, found among lines read a step
// apart at open. It is read, not mapped: a file shortened under a running
// program (an update of the package, a user's copy written anew) would kill
// a mapping's reader at its next look into the lost pages, where a read just
// ends early and a lookup answers from what is left.
class PlaceNames final {
public:
    // The installed file: share/minatoboard/placenames.tsv beside the
    // program's folder, else in the data folders of the desktop
    // (XDG_DATA_DIRS); empty when there is none.
    static QString installedPath();
    // The file at `path` opened; nullptr when it cannot be.
    static std::unique_ptr<PlaceNames> open(const QString& path);
    ~PlaceNames();
    Q_DISABLE_COPY_MOVE(PlaceNames)

    // The readings of `written` (NFKC, as the reading path sees text) that
    // the dictionaries cannot tell apart, the first by the order they were
    // met in; empty when the file does not know it.
    QStringList readings(QStringView written) const;
    // Every reading of `written`: first those readings() gives, then each
    // less likely one on its own, in the file's order; empty when the file
    // does not know it.
    QList<QStringList> readingGroups(QStringView written) const;

    // The file made from SKK dictionaries (EUC-JP, "reading /word/word;note/"
    // lines), given in order of trust: the first dictionary that knows a
    // word gives its readings, the others only add. Kept: words of two
    // characters or more, all kanji and kana with at least one kanji;
    // readings all hiragana that hold the word's kana and a mora for each
    // of its kanji (not the short keys that type a long name). Among a
    // word's readings, for a name ending in 町 the one saying チョウ comes
    // first (the dictionaries read a town's 町 so twice as often as マチ);
    // otherwise the one more of the dictionary's longer names starting with
    // the word share (for a town also those of its name without 町).
    static QByteArray fromSkk(const std::vector<QByteArray>& dictionaries);

    // A whole line of the file, without its '\n', and where it starts.
    struct Line {
        qint64 start = 0;
        QByteArray bytes;
    };

private:
    explicit PlaceNames(std::unique_ptr<QFile> file);
    // The readings field of `written`'s line; null when there is none.
    QByteArray readingsField(QStringView written) const;

    std::unique_ptr<QFile> m_file;
    // The first line after every step through the file, read at open so
    // that a lookup starts with the stretch its line lies in; used while the
    // file keeps the size and time it had then.
    std::vector<Line> m_steps;
    qint64 m_size = 0;
    qint64 m_modified = 0;
};

} // namespace reading
