/*
 * Turns a list of stop names into tape rows, choosing a pattern for each stop and putting the
 * stop's and the terminus's names into a copy of it.
 */
#include <routefolder/announcementpattern.h>

namespace {

QString fill(QString pattern, const QString& stop, const QString& terminus)
{
    return pattern.replace(QStringLiteral("{地名}"), stop)
        .replace(QStringLiteral("{終点}"), terminus);
}

} // namespace

std::vector<TapeRow> AnnouncementPattern::rows(const QStringList& stopNames) const
{
    std::vector<TapeRow> made;
    if (stopNames.size() < 2)
        return made;
    const QString& terminus = stopNames.last();
    for (qsizetype i = 1; i < stopNames.size(); ++i) {
        const bool isFirst = i == 1;
        // Stops A, B, C give B the first pattern and C the last; with A and B alone the single row
        // keeps the first.
        const bool isLast = !isFirst && i == stopNames.size() - 1;
        const QString& pattern = isFirst ? first : isLast ? last : middle;
        TapeRow row;
        row.TapeText = fill(pattern, stopNames.at(i), terminus);
        row.StepFlag = stepFlag ? 1 : 0;
        row.SndFlag = isFirst ? firstSound : otherSound;
        made.push_back(std::move(row));
    }
    return made;
}
