#pragma once

#include <routefolder/tapedata.h>

#include <QString>
#include <QStringList>

#include <vector>

// Announcements made from the stop names. The tape's first row is spoken
// while the bus stands at the first stop and steps the fares to the second,
// so the rows announce stops 2 to N: the first with its own pattern, the
// last (when there are two or more rows) with its own, the others with the
// middle one. In a pattern, {地名} is the stop announced and {終点} the
// last stop.
struct AnnouncementPattern {
    QString first =
        QStringLiteral("ご乗車ありがとうございます。このバスは{終点}行きです。次は、{地名}です。");
    QString middle = QStringLiteral("次は、{地名}です。");
    QString last = QStringLiteral("次は、終点、{地名}です。");
    bool stepFlag = true;
    qint16 firstSound = 1;
    qint16 otherSound = 2;

    // One row per stop after the first; none for fewer than two stops.
    std::vector<TapeRow> rows(const QStringList& stopNames) const;
};
