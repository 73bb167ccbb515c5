// The commands that read a GTFS or GTFS-JP feed.
#include "datatool.h"

#include <transit/feedruns.h>
#include <transit/gtfsfeed.h>
#include <transit/routeimport.h>

#include <QDir>
#include <QFileInfo>

// Writes one line per stop pattern. The trip id comes first because it is what from-gtfs takes to
// choose a pattern.
int DataTool::gtfsPatterns(const QString& feed)
{
    const GtfsFeed::PatternsResult result = GtfsFeed(feed).patterns();
    const bool english = m_language == Language::English;
    if (!result.error.ok())
        return fail(result.error.message(english));
    // Warnings go to m_err, which keeps the table on m_out free of other lines, and they leave the
    // exit status at Success.
    for (const FeedError& warning : result.warnings)
        m_err << say(u"警告：", u"Warning: ") << warning.message(english) << u'\n';
    for (const StopPattern& pattern : result.patterns) {
        // The field order is the one the help text promises. An empty direction is replaced by the
        // direction id.
        m_out << QStringList{pattern.tripId,
                             pattern.routeShortName,
                             pattern.routeLongName,
                             pattern.direction.isEmpty() ? pattern.directionId : pattern.direction,
                             patternTowards(pattern),
                             QString::number(pattern.stopCount),
                             QString::number(pattern.tripCount)}
                     .join(u'\t')
              << u'\n';
    }
    return Success;
}

int DataTool::fromGtfs(const QString& feed, const QString& tripId, const QString& n,
                       const QString& folder, bool replace)
{
    const GtfsFeed::RouteResult read = GtfsFeed(feed).route(tripId);
    if (!read.error.ok())
        return fail(read.error.message(m_language == Language::English));
    // read.route may be dereferenced only after the error check above.
    const RouteImport import = RouteImport::make(*read.route);
    if (!import.ok())
        return fail(import.error);
    const FeedRuns runs = FeedRuns::read(feed, tripId);
    if (!runs.error.ok())
        return fail(runs.error.message(m_language == Language::English));
    // The folder is made once the route is known to be good, and taken away
    // again (when still empty) if nothing could be written into it.
    const bool made = !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();
    // A dangling link does not count as a folder to make: exists() follows it and finds nothing,
    // hence the isSymLink test.
    if (made && !QDir().mkpath(folder))
        return fail(
            say(u"フォルダー %1 を作れません。", u"Cannot make the folder %1.").arg(folder));
    // The pointer leads into `runs`, which lives until the method ends.
    const ImportWriteResult written = writeImport(import, folder, n, replace, &*runs.data);
    // `made` guards a folder that was there before this run, even an empty one.
    if (!written.ok() && made)
        QDir().rmdir(folder);
    if (!written.ok()) {
        // The hint is added only where --replace would help.
        if (written.wouldReplace)
            return fail(written.error + say(u"置き換えるには --replace を付けます。",
                                            u" Give --replace to replace it."));
        return fail(written.error);
    }
    for (const QString& note : import.notes + runs.notes + written.notes)
        m_out << note << u'\n';
    return Success;
}
