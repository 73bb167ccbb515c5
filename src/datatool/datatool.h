#pragma once

#include <cli/helpversion.h>

#include <QStringList>
#include <QStringView>
#include <QTextStream>

#include <optional>

// The command-line fare-data tool: converts .hy3 files to CSV and back and
// checks a file. Reports go to `out`, problems to `err`, in Japanese or in
// English.
class DataTool final {
public:
    enum ExitCode { Success = 0, BadData = 1, BadUsage = 2 };
    using Language = cli::Language;

    DataTool(QTextStream& out, QTextStream& err, Language language)
        : m_out(out), m_err(err), m_language(language)
    {
    }

    // `arguments` without the program name; --help and --version are
    // answered before, by cli::answerHelpOrVersion.
    int run(const QStringList& arguments);

    static QString helpText(Language language);

private:
    struct FileBytes {
        QByteArray bytes;
        QString error;
    };

    FileBytes readAll(const QString& path) const;
    std::optional<QString> writeAll(const QString& path, const QByteArray& bytes) const;
    int toCsv(const QString& input, const QString& output, bool cp932);
    int toHy3(const QString& input, const QString& output, bool cp932);
    int check(const QString& input, bool cp932);
    // gtfscommands.cpp: the GTFS feed commands.
    int gtfsPatterns(const QString& feed);
    int fromGtfs(const QString& feed, const QString& tripId, const QString& n,
                 const QString& folder, bool replace);
    int fail(const QString& message);
    // The message in the tool's language.
    QString say(QStringView japanese, QStringView english) const;
    QString usageHint() const;

    QTextStream& m_out;
    QTextStream& m_err;
    Language m_language;
};
