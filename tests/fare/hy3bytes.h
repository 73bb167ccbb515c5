#pragma once

#include <reslib/cp932.h>

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <functional>

// Builds .hy3 fixtures byte by byte, independently of the writer under test.
namespace hy3bytes {

inline void putI16(QByteArray& out, qint16 v)
{
    char b[2];
    qToLittleEndian<qint16>(v, b);
    out.append(b, 2);
}

inline void putU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

// The stop name of generated row r.
inline QString nameOf(int r)
{
    return QStringLiteral("停留所%1").arg(r);
}

// Column c of generated row r: distinct for every cell.
inline qint16 colOf(int r, int c)
{
    return qint16(r * 200 + c);
}

// One record: name bytes as given, SeiriNum, then Col(c) = col(c) for c 1..150.
inline QByteArray record(const QByteArray& nameBytes, qint16 seiriNum,
                         const std::function<qint16(int)>& col)
{
    QByteArray out;
    putU16(out, quint16(nameBytes.size()));
    out.append(nameBytes);
    putI16(out, seiriNum);
    for (int c = 1; c <= 150; ++c)
        putI16(out, col(c));
    return out;
}

// A file declaring `count` rows and holding the generated rows 1..present.
inline QByteArray file(int count, int present)
{
    QByteArray out;
    putI16(out, qint16(count));
    for (int r = 1; r <= present; ++r)
        out.append(
            record(*cp932::encode(nameOf(r)), qint16(r), [r](int c) { return colOf(r, c); }));
    return out;
}

inline QByteArray file(int count)
{
    return file(count, count);
}

} // namespace hy3bytes
