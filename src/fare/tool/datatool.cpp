/*
 * Converts fare data between .hy3 and CSV and checks either kind, from the command line. The
 * arguments are first sorted into options, command and file names, then one command runs. It reads
 * and parses its input, and a conversion writes its output only after the rows have been converted
 * without error. The file helpers hand problems back as text, which the commands pass through
 * fail() to the error stream and turn into the exit code for bad data.
 */
#include "datatool.h"

#include <fare/farecsv.h>
#include <fare/hy3file.h>

#include <reslib/cp932.h>
#include <reslib/safesave.h>

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// An empty `error` means success. A read that failed midway can leave part of the file in `bytes`,
// so callers test `error` first.
struct FileBytes {
    QByteArray bytes;
    QString error;
};

FileBytes readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("%1 を開けません：%2").arg(path, file.errorString())};
    FileBytes result{file.readAll(), {}};
    // readAll() returns whatever bytes it got, so a failure midway shows only in the file's error
    // state.
    if (file.error() != QFileDevice::NoError)
        result.error = QStringLiteral("%1 を読めません：%2").arg(path, file.errorString());
    return result;
}

// Returns the message to show, or nullopt once the bytes are saved.
std::optional<QString> writeAll(const QString& path, const QByteArray& bytes)
{
    const SaveResult saved = saveAtomically(path, bytes);
    if (!saved.ok())
        return QStringLiteral("%1 に書けません：%2").arg(path, saved.description);
    return std::nullopt;
}

FareCsv::Encoding csvEncoding(bool cp932)
{
    return cp932 ? FareCsv::Encoding::Cp932 : FareCsv::Encoding::Utf8;
}

QString usageHint()
{
    return QStringLiteral("使い方は minatoboard-data --help で表示します\n");
}

} // namespace

QString DataTool::helpText()
{
    // Written by hand: the commands, options and exit codes listed here must be kept in step with
    // run() and ExitCode.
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
        "\n"
        "オプション:\n"
        "  --cp932     CSV をコード ページ 932 (Shift_JIS) で読み書きする（既定は UTF-8）\n"
        "  -h, --help  この説明を表示する\n"
        "\n"
        "CSV は 1 行に 1 停留所: 地名, 整理券番号, 列1〜列150。1 行目が「地名」で始まれば\n"
        "見出しとして読み飛ばします。省いた末尾の列と空の欄は 0 です。\n"
        "\n"
        "終了コード: 0 成功、1 データまたはファイルの誤り、2 使い方の誤り\n");
}

// Options may stand before, between or after the command and its files. They are taken from left
// to right and the first one that ends the run decides: "--help -x" prints the help and succeeds,
// "-x --help" is bad usage.
int DataTool::run(const QStringList& arguments)
{
    bool cp932 = false;
    QStringList positional;
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            m_out << helpText();
            return Success;
        }
        if (arg == QLatin1String("--cp932")) {
            cp932 = true;
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            m_err << QStringLiteral("不明なオプションです：%1\n").arg(arg) << usageHint();
            return BadUsage;
        } else {
            // A lone "-" also lands here, as an ordinary argument and not an option.
            positional.append(arg);
        }
    }
    // Taking the command off the front leaves just the file names, so their number can be compared
    // with `wanted`.
    const QString command = positional.isEmpty() ? QString() : positional.takeFirst();
    // An unknown or missing command gets 2 as well, which has no effect: `known` is tested before
    // the number, both in the condition and in the choice of message.
    const qsizetype wanted = command == QLatin1String("check") ? 1 : 2;
    const bool known = command == QLatin1String("to-csv") || command == QLatin1String("to-hy3") ||
                       command == QLatin1String("check");
    if (!known || positional.size() != wanted) {
        m_err << (known ? QStringLiteral("%1 のファイルの数が違います\n").arg(command)
                  : command.isEmpty() ? QStringLiteral("コマンドがありません\n")
                                      : QStringLiteral("不明なコマンドです：%1\n").arg(command))
              << usageHint();
        return BadUsage;
    }
    if (command == QLatin1String("to-csv"))
        return toCsv(positional.at(0), positional.at(1), cp932);
    if (command == QLatin1String("to-hy3"))
        return toHy3(positional.at(0), positional.at(1), cp932);
    return check(positional.at(0), cp932);
}

// Returns the exit code so that a command can report a problem and leave in one statement.
int DataTool::fail(const QString& message)
{
    m_err << message << u'\n';
    return BadData;
}

// `cp932` concerns the CSV side alone; reading the .hy3 file takes no encoding.
int DataTool::toCsv(const QString& input, const QString& output, bool cp932)
{
    const Hy3File::ReadResult data = Hy3File::readFile(input);
    if (!data.ok())
        return fail(QStringLiteral("%1：%2").arg(input, data.error));
    const FareCsv::WriteResult csv = FareCsv::write(data.rows, csvEncoding(cp932));
    // Nothing has been written yet, and the message names the input because its rows are what
    // could not be converted.
    if (!csv.ok())
        return fail(QStringLiteral("%1：%2").arg(input, csv.error));
    if (const std::optional<QString> error = writeAll(output, csv.bytes))
        return fail(*error);
    m_out << QStringLiteral("%1 → %2（%3 行）\n").arg(input, output).arg(data.rows.size());
    return Success;
}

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
    if (const std::optional<QString> error = writeAll(output, hy3.bytes))
        return fail(*error);
    m_out << QStringLiteral("%1 → %2（%3 行）\n").arg(input, output).arg(csv.rows.size());
    return Success;
}

// The extension decides how the file is read: anything not ending in .csv, in either letter case,
// is taken as .hy3, and `cp932` then has no effect. A file that cannot be read or parsed ends the
// check at once; other problems are collected and reported together.
int DataTool::check(const QString& input, bool cp932)
{
    std::vector<FareRow> rows;
    QStringList badNames;
    if (input.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        const FileBytes file = readAll(input);
        if (!file.error.isEmpty())
            return fail(file.error);
        FareCsv::ReadResult csv = FareCsv::read(file.bytes, csvEncoding(cp932));
        if (!csv.ok())
            return fail(QStringLiteral("%1：%2").arg(input, csv.error));
        rows = std::move(csv.rows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QString bad = cp932::firstUnrepresentable(rows[r].Chimei);
            // The number is the row's place among the parsed rows, from 1, not its line in the
            // file. Name and description are filled in by one call, so a "%3" inside a stop name
            // stays as it is.
            if (!bad.isEmpty())
                badNames.append(QStringLiteral("行 %1「%2」の%3")
                                    .arg(r + 1)
                                    .arg(rows[r].Chimei, cp932::describeCharacter(bad)));
        }
    } else {
        Hy3File::ReadResult data = Hy3File::readFile(input);
        if (!data.ok())
            return fail(QStringLiteral("%1：%2").arg(input, data.error));
        rows = std::move(data.rows);
        // undecodableNames counts rows from 1, hence the - 1 for the index. Only `rows` was moved
        // out of `data`, so this list is still intact.
        for (int r : data.undecodableNames)
            badNames.append(
                QStringLiteral("行 %1「%2」").arg(r).arg(rows[std::size_t(r - 1)].Chimei));
    }

    const int count = int(rows.size());
    m_out << QStringLiteral("%1：%2 行\n").arg(input).arg(count);
    m_out << QStringLiteral("コード ページ 932 で表せない地名：%1\n")
                 .arg(badNames.isEmpty() ? QStringLiteral("なし")
                                         : badNames.join(QStringLiteral("、")));
    // A trip starts at section s only when s < C, and s is at most 300.
    const int lastSection = std::min(count - 1, Hy3File::maxRows - 1);
    // 5 rows allow sections 1 to 4. 1 row gives 0 and an empty file gives -1, and both mean that
    // no trip can start.
    if (lastSection >= 1)
        m_out << QStringLiteral("開始できる区間：1〜%1\n").arg(lastSection);
    else
        m_out << QStringLiteral("開始できる区間：なし\n");

    // The tests below do not stop at the first problem, so one run can report too many rows and
    // bad names together.
    bool usable = true;
    if (count > Hy3File::maxRows) {
        m_err << QStringLiteral("行が多すぎます（最大 %1 行）\n").arg(Hy3File::maxRows);
        usable = false;
    }
    if (count == 0) {
        m_err << QStringLiteral("データの数が 0 です：系統設定できません\n");
        usable = false;
    } else if (lastSection < 1) {
        m_err << QStringLiteral("行が 1 行だけです：系統設定には 2 行以上が必要です\n");
        usable = false;
    }
    if (!badNames.isEmpty()) {
        m_err << QStringLiteral("コード ページ 932 で表せない地名があります\n");
        usable = false;
    }
    return usable ? Success : BadData;
}
