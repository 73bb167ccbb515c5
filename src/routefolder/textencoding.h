#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The encoding of a route folder's text files, decided once for a whole
// file: strict UTF-8 (after an optional byte order mark), else code page 932,
// the encoding of the simulator's own files. A file is UTF-8 unless one of
// its lines is code page 932 and not UTF-8 while none is UTF-8 and not code
// page 932 (code page 932 text of kana and kanji is almost never UTF-8), so
// that one line added by an editor in the other encoding, or one broken
// line, leaves the rest readable: that line alone cannot be decoded, and the
// file's reader tells of it by its number.
class TextEncoding final {
public:
    enum class Kind { Utf8, Cp932 };

    // The decision for a file's bytes.
    static TextEncoding of(QByteArrayView bytes);
    static TextEncoding utf8() { return TextEncoding(Kind::Utf8, false); }

    Kind kind() const { return m_kind; }
    bool hasByteOrderMark() const { return m_hasByteOrderMark; }
    // The bytes after the byte order mark, if any.
    QByteArrayView body(QByteArrayView bytes) const;

    // The text of bytes of the file (a line, a field); nullopt when they
    // cannot be read in its encoding.
    std::optional<QString> decode(QByteArrayView bytes) const;
    // The bytes of `text` in the file's encoding; nullopt when some
    // character has no form there.
    std::optional<QByteArray> encode(const QString& text) const;
    // "UTF-8" or "シフトJIS (CP932)", for messages.
    QString name() const;

    bool operator==(const TextEncoding&) const = default;

private:
    TextEncoding(Kind kind, bool hasByteOrderMark)
        : m_kind(kind), m_hasByteOrderMark(hasByteOrderMark)
    {
    }
    Kind m_kind;
    bool m_hasByteOrderMark;
};
