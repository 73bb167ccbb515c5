#pragma once

#include <QHash>
#include <QString>

namespace lcd {

// A stop name in the other scripts and languages the wide display turns
// through; the kanji form is the route's own Chimei. An empty text means the
// route's names do not hold that language for this stop.
struct StopNames {
    QString kana;
    QString english;
    QString chinese;
    QString korean;

    bool operator==(const StopNames&) const = default;
};

// The names of a route's stops, by Chimei.
using NameBook = QHash<QString, StopNames>;

} // namespace lcd
