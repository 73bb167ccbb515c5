/*
 * Runs the fare-data commands: the arguments are sorted into flags and names, checked, and handed
 * to one method per command, whose result becomes the exit status. A conversion reads its whole
 * input, decodes it and encodes it again in memory, and touches the output only as its last step,
 * so faulty data leaves an existing output file as it was. Wrong usage is reported with a hint and
 * ends in BadUsage, while wrong data or files go through fail and end in BadData.
 */
#include "datatool.h"

#include <fare/farecsv.h>
#include <fare/hy3file.h>
#include <cli/messages.h>

#include <reslib/cp932.h>
#include <reslib/safesave.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <sys/stat.h>

namespace {

FareCsv::Encoding csvEncoding(bool cp932)
{
    return cp932 ? FareCsv::Encoding::Cp932 : FareCsv::Encoding::Utf8;
}

// An output named "-" is standard output.
bool isStandardOutput(const QString& path)
{
    // Only the bare name matches; "./-" still means a file called "-".
    return path == u"-";
}

// True when both names lead to one file (through links too).
bool isSameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, and stat follows links. If either name cannot be
    // looked up, as with an output that does not exist yet, the answer is false.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

// The %1 markers are still in the text returned; callers fill them with arg afterwards, so both
// languages must use the same markers for the same values.
QString DataTool::say(QStringView japanese, QStringView english) const
{
    return cli::inLanguage(m_language, japanese, english);
}

// Callers must look at `error` before `bytes`: after a failure part way through, the bytes read so
// far are returned beside the message.
DataTool::FileBytes DataTool::readAll(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{},
                say(u"%1 を開けません：%2", u"Cannot open %1: %2").arg(path, file.errorString())};
    FileBytes result{file.readAll(), {}};
    // QFile::readAll has no failure result of its own, and an empty array may just be an empty
    // file, so the file's error state is what tells them apart.
    if (file.error() != QFileDevice::NoError)
        result.error =
            say(u"%1 を読めません：%2", u"Cannot read %1: %2").arg(path, file.errorString());
    return result;
}

// The optional carries the error: nullopt means the bytes were written, a text says why they were
// not.
std::optional<QString> DataTool::writeAll(const QString& path, const QByteArray& bytes) const
{
    if (isStandardOutput(path)) {
        // The bytes below bypass m_out, so text still waiting in its buffer is sent first to keep
        // the output in order.
        m_out.flush();
        QFile out;
        // A short write counts as a failure too. QFile does not close a FILE handle it was given,
        // so stdout stays open when `out` goes out of scope.
        if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            out.write(bytes) != bytes.size())
            return say(u"標準出力に書けません：%1", u"Cannot write to standard output: %1")
                .arg(out.errorString());
        return std::nullopt;
    }
    const SaveResult saved = saveAtomically(path, bytes);
    if (!saved.ok())
        return say(u"%1 に書けません：%2", u"Cannot write %1: %2").arg(path, saved.description);
    return std::nullopt;
}

// Ends with its own line break, so it is appended straight after a message that has ended its
// line.
QString DataTool::usageHint() const
{
    return say(u"使い方は minatoboard-data --help で表示します\n",
               u"Run minatoboard-data --help for how to use it\n");
}

// Static because main passes it on before a DataTool exists. The two texts describe the same
// commands and options, so a change to one belongs in the other as well.
QString DataTool::helpText(Language language)
{
    if (language == Language::English)
        return QStringLiteral(
            "Usage: minatoboard-data <command> [--cp932] file...\n"
            "\n"
            "Converts MinatoBoard fare data files (N.hy3) to CSV, and makes them from CSV.\n"
            "\n"
            "Commands:\n"
            "  to-csv in.hy3 out.csv   write the fare data as CSV\n"
            "  to-hy3 in.csv out.hy3   make fare data from CSV\n"
            "  check  file             check a .hy3 or .csv file (rows, stop names that\n"
            "                          code page 932 cannot hold, sections a route set\n"
            "                          can start at)\n"
            "  gtfs-patterns FEED      list the stop patterns of a GTFS or GTFS-JP feed\n"
            "                          (a .zip or a folder): trip id, route short and long\n"
            "                          name, direction, headsign or first -> last stop,\n"
            "                          stops, trips; tab-separated\n"
            "  from-gtfs FEED TRIP_ID N FOLDER [--replace]\n"
            "                          make route N (N.hy3, Ntp.csv) in FOLDER from the\n"
            "                          pattern of TRIP_ID, with its trips' times and its\n"
            "                          stops' places in Nrun.csv, adding the stop names'\n"
            "                          readings to readings.csv and other languages to\n"
            "                          names.csv\n"
            "\n"
            "Options:\n"
            "  --cp932        read and write CSV in code page 932 (Shift_JIS), not UTF-8\n"
            "  --replace      let from-gtfs replace an existing N.hy3, Ntp.csv and Nrun.csv\n"
            "  -              as the output file: standard output\n"
            "  -h, --help     show this help\n"
            "  -v, --version  show the version\n"
            "\n"
            "CSV has one stop a line: stop name, ticket number, columns 1 to 150. A first\n"
            "line starting with \"地名\" is a heading and is skipped. Columns left off at\n"
            "the end and empty fields are 0.\n"
            "\n"
            "Exit status: 0 success, 1 wrong data or file, 2 wrong usage\n");
    return QStringLiteral(
        "使い方: minatoboard-data <コマンド> [--cp932] ファイル...\n"
        "\n"
        "ミナトボードの運賃データファイル (N.hy3) を CSV に変換し、また CSV から作ります。\n"
        "\n"
        "コマンド:\n"
        "  to-csv 入力.hy3 出力.csv   運賃データを CSV にする\n"
        "  to-hy3 入力.csv 出力.hy3   CSV から運賃データを作る\n"
        "  check  ファイル            .hy3 または .csv を調べる（行数、コード ページ 932 で\n"
        "                             表せない地名、系統設定で開始できる区間）\n"
        "  gtfs-patterns フィード     GTFS / GTFS-JP フィード（.zip かフォルダー）の停車\n"
        "                             パターンを一覧する：便 ID、路線略称と路線名、方向、\n"
        "                             行先または始点 → 終点、停留所数、便数（タブ区切り）\n"
        "  from-gtfs フィード 便ID N フォルダー [--replace]\n"
        "                             便 ID のパターンから系統 N（N.hy3、Ntp.csv）をフォル\n"
        "                             ダーに作り、便の時刻と停留所の位置を Nrun.csv に書き、\n"
        "                             停留所名の読みを readings.csv に、他の言語の名前を\n"
        "                             names.csv に足す\n"
        "\n"
        "オプション:\n"
        "  --cp932        CSV をコード ページ 932 (Shift_JIS) で読み書きする（既定は UTF-8）\n"
        "  --replace      from-gtfs で既にある N.hy3、Ntp.csv、Nrun.csv を置き換える\n"
        "  -              出力ファイルの代わりに書くと標準出力に出す\n"
        "  -h, --help     この説明を表示する\n"
        "  -v, --version  バージョンを表示する\n"
        "\n"
        "CSV は 1 行に 1 停留所: 地名, 整理券番号, 列1〜列150。1 行目が「地名」で始まれば\n"
        "見出しとして読み飛ばします。省いた末尾の列と空の欄は 0 です。\n"
        "\n"
        "終了コード: 0 成功、1 データまたはファイルの誤り、2 使い方の誤り\n");
}

// The checks run from cheap to specific: flags, command name, number of names, kind of input, then
// input against output. Later steps index `positional` without asking its size, so they must stay
// behind the count check.
int DataTool::run(const QStringList& arguments)
{
    // Both flags are accepted anywhere in the line and with any command. cp932 is handed to
    // to-csv, to-hy3 and check, replace to from-gtfs alone.
    bool cp932 = false;
    bool replace = false;
    QStringList positional;
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--cp932")) {
            cp932 = true;
        } else if (arg == QLatin1String("--replace")) {
            replace = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // The size test above lets a lone "-" through as a name, since it stands for standard
            // output. A file whose name starts with a dash has to be given with a path, such as
            // "./-x.csv".
            m_err << say(u"不明なオプションです：%1\n", u"Unknown option: %1\n").arg(arg)
                  << usageHint();
            return BadUsage;
        } else {
            positional.append(arg);
        }
    }
    // The command is taken out of the list, so from here on index 0 is the first file or feed.
    const QString command = positional.isEmpty() ? QString() : positional.takeFirst();
    // How many names must follow the command; from-gtfs has feed, trip id, route number and
    // folder. An unknown command falls to 2 as well, which does no harm because `known` turns it
    // away below.
    const qsizetype wanted = command == QLatin1String("check")           ? 1
                             : command == QLatin1String("gtfs-patterns") ? 1
                             : command == QLatin1String("from-gtfs")     ? 4
                                                                         : 2;
    const bool known = command == QLatin1String("to-csv") || command == QLatin1String("to-hy3") ||
                       command == QLatin1String("check") ||
                       command == QLatin1String("gtfs-patterns") ||
                       command == QLatin1String("from-gtfs");
    // Past this point `positional` holds exactly `wanted` entries, which makes the at() calls
    // below valid.
    if (!known || positional.size() != wanted) {
        m_err << (known ? say(u"%1 のファイルの数が違います\n", u"Wrong number of files for %1\n")
                              .arg(command)
                  : command.isEmpty()
                      ? say(u"コマンドがありません\n", u"No command given\n")
                      : say(u"不明なコマンドです：%1\n", u"Unknown command: %1\n").arg(command))
              << usageHint();
        return BadUsage;
    }
    // A pipe or a device would block the reading or never end it. A feed
    // may be a folder.
    const bool isFeed =
        command == QLatin1String("gtfs-patterns") || command == QLatin1String("from-gtfs");
    // A name that does not exist passes here, so that the command itself reports it with its own
    // message.
    if (const QFileInfo in(positional.at(0));
        in.exists() && !in.isFile() && !(isFeed && in.isDir()))
        return fail(say(u"%1 は通常のファイルではありません", u"%1 is not a regular file")
                        .arg(positional.at(0)));
    // Only the two conversions have an input and an output file. The count is tested first because
    // check and gtfs-patterns have no entry 1 to look at.
    if (wanted == 2 && !isStandardOutput(positional.at(1)) &&
        isSameFile(positional.at(0), positional.at(1))) {
        m_err << say(u"入力と出力が同じファイルです：%1\n",
                     u"The input and the output are the same file: %1\n")
                     .arg(positional.at(1))
              << usageHint();
        return BadUsage;
    }
    if (command == QLatin1String("to-csv"))
        return toCsv(positional.at(0), positional.at(1), cp932);
    if (command == QLatin1String("to-hy3"))
        return toHy3(positional.at(0), positional.at(1), cp932);
    if (command == QLatin1String("gtfs-patterns"))
        return gtfsPatterns(positional.at(0));
    if (command == QLatin1String("from-gtfs")) {
        // "0", "7" and "12345" match; "007" and "123456" do not. The number becomes part of the
        // file names, so a route has just one spelling. Static, so the pattern is built once.
        static const QRegularExpression routeNumber(QStringLiteral("^(0|[1-9][0-9]{0,4})$"));
        if (!routeNumber.match(positional.at(2)).hasMatch()) {
            m_err << say(u"系統番号は先頭に 0 のない 5 桁までの数字です：%1\n",
                         u"The route number must be up to 5 digits without a leading zero: %1\n")
                         .arg(positional.at(2))
                  << usageHint();
            return BadUsage;
        }
        return fromGtfs(positional.at(0), positional.at(1), positional.at(2), positional.at(3),
                        replace);
    }
    // The command was checked against the known names and the other four have returned, so only
    // check is left.
    return check(positional.at(0), cp932);
}

// Returns the exit status so that a caller can report and leave in one statement. It adds the line
// break; messages come without one.
int DataTool::fail(const QString& message)
{
    m_err << message << u'\n';
    return BadData;
}

// The input's name is put before errors from reading and from encoding, since both concern its
// rows; writeAll names the output itself.
int DataTool::toCsv(const QString& input, const QString& output, bool cp932)
{
    const Hy3File::ReadResult data = Hy3File::readFile(input);
    if (!data.ok())
        return fail(QStringLiteral("%1：%2").arg(input, data.error));
    const FareCsv::WriteResult csv = FareCsv::write(data.rows, csvEncoding(cp932));
    if (!csv.ok())
        return fail(QStringLiteral("%1：%2").arg(input, csv.error));
    // The first step that touches the output. The summary after it goes to m_err when the CSV
    // itself went to standard output, so a program reading the pipe gets nothing but CSV.
    if (const std::optional<QString> error = writeAll(output, csv.bytes))
        return fail(*error);
    (isStandardOutput(output) ? m_err : m_out)
        << say(u"%1 → %2（%3 行）\n", u"%1 -> %2 (%3 rows)\n")
               .arg(input, output)
               .arg(data.rows.size());
    return Success;
}

// The way back from toCsv, with the same order of steps. The raw bytes are read here because
// FareCsv::read needs to be told their encoding, and cp932 concerns the input this time.
int DataTool::toHy3(const QString& input, const QString& output, bool cp932)
{
    const FileBytes file = readAll(input);
    if (!file.error.isEmpty())
        return fail(file.error);
    const FareCsv::ReadResult csv = FareCsv::read(file.bytes, csvEncoding(cp932));
    if (!csv.ok())
        return fail(QStringLiteral("%1：%2").arg(input, csv.error));
    const Hy3File::WriteResult hy3 = Hy3File::write(csv.rows);
    if (!hy3.ok())
        return fail(QStringLiteral("%1：%2").arg(input, hy3.error));
    // As in toCsv, the summary that follows keeps away from standard output when the data went
    // there.
    if (const std::optional<QString> error = writeAll(output, hy3.bytes))
        return fail(*error);
    (isStandardOutput(output) ? m_err : m_out)
        << say(u"%1 → %2（%3 行）\n", u"%1 -> %2 (%3 rows)\n")
               .arg(input, output)
               .arg(csv.rows.size());
    return Success;
}

// Both file kinds are brought to the same two results, the rows and a list of bad names, and are
// then reported and judged alike. The findings go to m_out, the reasons for a failure to m_err.
int DataTool::check(const QString& input, bool cp932)
{
    std::vector<FareRow> rows;
    QStringList badNames;
    // The ending alone decides, in upper or lower case; any other name is read as .hy3, where
    // cp932 has no effect.
    if (input.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        const FileBytes file = readAll(input);
        if (!file.error.isEmpty())
            return fail(file.error);
        FareCsv::ReadResult csv = FareCsv::read(file.bytes, csvEncoding(cp932));
        if (!csv.ok())
            return fail(QStringLiteral("%1：%2").arg(input, csv.error));
        rows = std::move(csv.rows);
        // Names from a CSV are Unicode text by now, so each is tested for code page 932. Rows are
        // counted from 1 in the message: r = 0 is reported as row 1.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QString bad = cp932::firstUnrepresentable(rows[r].Chimei);
            if (!bad.isEmpty())
                badNames.append(say(u"行 %1「%2」の%3", u"row %1 \"%2\", %3")
                                    .arg(r + 1)
                                    .arg(rows[r].Chimei, cp932::describeCharacter(bad)));
        }
    } else {
        Hy3File::ReadResult data = Hy3File::readFile(input);
        if (!data.ok())
            return fail(QStringLiteral("%1：%2").arg(input, data.error));
        rows = std::move(data.rows);
        // The row numbers in this list start at 1, so row 3 is rows[2]. Moving data.rows out above
        // leaves this separate member untouched.
        for (int r : data.undecodableNames)
            badNames.append(
                say(u"行 %1「%2」", u"row %1 \"%2\"").arg(r).arg(rows[std::size_t(r - 1)].Chimei));
    }

    // Signed on purpose: for an empty file count - 1 below has to be -1, where an unsigned size
    // would wrap to a huge number.
    const int count = int(rows.size());
    m_out << say(u"%1：%2 行\n", u"%1: %2 rows\n").arg(input).arg(count);
    m_out << say(u"コード ページ 932 で表せない地名：%1\n",
                 u"Stop names code page 932 cannot hold: %1\n")
                 .arg(badNames.isEmpty() ? say(u"なし", u"none")
                                         : badNames.join(say(u"、", u", ")));
    // A trip starts at section s only when s < C, and s is at most 300.
    const int lastSection = std::min(count - 1, farelimits::rows - 1);
    // Two rows give 1, one row gives 0 and none gives -1, so the last two both print "none". A
    // file with too many rows is held at farelimits::rows - 1.
    if (lastSection >= 1)
        m_out << say(u"開始できる区間：1〜%1\n", u"Sections a route set can start at: 1 to %1\n")
                     .arg(lastSection);
    else
        m_out << say(u"開始できる区間：なし\n", u"Sections a route set can start at: none\n");

    // Problems are collected instead of returning at the first, so one run shows, for example,
    // both too many rows and the unusable names.
    bool usable = true;
    if (count > farelimits::rows) {
        m_err << say(u"行が多すぎます（最大 %1 行）\n", u"Too many rows (at most %1)\n")
                     .arg(farelimits::rows);
        usable = false;
    }
    if (count == 0) {
        m_err << say(u"データの数が 0 です：系統設定できません\n",
                     u"No rows: a route set cannot use it\n");
        usable = false;
    } else if (lastSection < 1) {
        // An empty file was dealt with above, so this is the case of a single row.
        m_err << say(u"行が 1 行だけです：系統設定には 2 行以上が必要です\n",
                     u"Only one row: a route set needs two rows or more\n");
        usable = false;
    }
    if (!badNames.isEmpty()) {
        m_err << say(u"コード ページ 932 で表せない地名があります\n",
                     u"Some stop names cannot be held in code page 932\n");
        usable = false;
    }
    // The full report has been printed either way; scripts can tell the outcome from the exit
    // status.
    return usable ? Success : BadData;
}
