/*
 * Turns a command line into either lines of katakana on `out` or one WAV file. runSpeakCommand
 * drives it: parseArguments fills a SpeakRequest or names the first mistake, loadReadings fetches
 * the dictionary named by --readings, a KanaReader is made, and then printReadings or writeWav
 * works with both. Messages go to `err`, so a program reading the katakana never meets one. A
 * failure comes back as an Exit value; nothing here ends the process itself.
 */
#include "speakcommand.h"

#include <sound/speech/speechsynth.h>
#include <sound/speech/voicesettings.h>
#include <sound/wavwriter.h>
#include <reading/kanareader.h>
#include <reading/readingdictionary.h>

#include <reslib/cp932.h>

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace {

// Callers see these numbers as the exit status. main.cpp returns a plain 3 when standard input
// cannot be opened, since this enum is not visible there; keep it equal to FileFailed.
enum Exit {
    Success = 0,
    Missing = 1, // the voice or the dictionary is not installed
    Usage = 2,
    FileFailed = 3, // a file, or a line of standard input, that cannot be read or written
};

// Longer texts are refused: no announcement comes near, and the reader
// would hand back nothing for a text of about half a million characters.
constexpr qsizetype maxTextLength = 10000;

using cli::Messages;

} // namespace

// The ranges, the defaults and the 10000 characters are typed out here in both languages. A change
// to VoiceSettings or maxTextLength has to be repeated in both texts, or the help will disagree
// with what parseArguments accepts.
QString speakHelp(cli::Language language)
{
    const Messages say(language);
    return say(u"使い方:\n"
               u"  minatoboard-speak --reading [--explain] [--readings ファイル] [--at 緯度,経度]\n"
               u"                    [文…]\n"
               u"      文ごとに、読み上げられるカタカナを1行ずつ表示します。\n"
               u"      文がなければ標準入力を1行ずつ読みます。\n"
               u"      --explain: 区切りごとに「表記<TAB>読み<TAB>読みの出どころ」を1行ずつ\n"
               u"      （出どころどうしが食い違う読みには<TAB>要確認）、その下に\n"
               u"      ほかの候補を「<TAB>読み<TAB>出どころ」で、続けて「= 読み」を表示します。\n"
               u"  minatoboard-speak --wav 出力.wav [--rate N] [--pitch N] [--volume N]\n"
               u"                    [--readings ファイル] 文\n"
               u"      文の読み上げを16ビットPCMのWAVファイルに書き出します。\n"
               u"      --rate 速さ 80〜450（既定 175）、--pitch 高さ 0〜100（既定 50）、\n"
               u"      --volume 音量 0〜200（既定 100）。「音声の調節」と同じ値です。\n"
               u"  --readings: 読み辞書（readings.csv と同じ書式）\n"
               u"  --at 緯度,経度: 路線のある所。その地方の町（マチ・チョウ）や原の読みを\n"
               u"                  先にします\n"
               u"  -h, --help: この説明を表示して終わります\n"
               u"  -v, --version: バージョンを表示して終わります\n"
               u"文は 10000 文字までです。標準入力は UTF-8 かシフトJIS（CP932）で読みます。\n",
               u"Usage:\n"
               "  minatoboard-speak --reading [--explain] [--readings FILE] [--at LAT,LON]\n"
               "                    [TEXT...]\n"
               "      Prints, for each TEXT, one line with the katakana that will be spoken.\n"
               "      Without TEXT, reads standard input a line at a time.\n"
               "      --explain: one line for each piece, \"written<TAB>reading<TAB>source\"\n"
               "      (and <TAB>uncertain where the sources disagree), under it each other\n"
               "      candidate as \"<TAB>reading<TAB>source\", then \"= reading\".\n"
               "  minatoboard-speak --wav OUT.wav [--rate N] [--pitch N] [--volume N]\n"
               "                    [--readings FILE] TEXT\n"
               "      Writes the announcement of TEXT as a 16-bit PCM WAV file.\n"
               "      --rate 80-450 (default 175), --pitch 0-100 (default 50),\n"
               "      --volume 0-200 (default 100): the values of the voice-adjustment dialog.\n"
               "  --readings: a reading dictionary in the format of readings.csv\n"
               "  --at LATITUDE,LONGITUDE: where the route runs; its region's readings of\n"
               "                  町 (マチ or チョウ) and 原 go first\n"
               "  -h, --help: shows this help and ends\n"
               "  -v, --version: shows the version and ends\n"
               "A text is at most 10000 characters. Standard input is read as UTF-8 or\n"
               "code page 932 (Shift_JIS).\n");
}

namespace {

QString skipText(const Messages& say, const reading::ReadingDictionary::SkippedLine& line)
{
    using Skip = reading::ReadingDictionary::Skip;
    switch (line.reason) {
    case Skip::FieldCount:
        return say(u"欄は「表記,読み」の2つが必要です", u"two fields needed: written form,reading");
    case Skip::EmptyWritten:
        return say(u"表記が空です", u"the written form is empty");
    case Skip::TooLong:
        return say(u"表記が長すぎます", u"the written form is too long");
    case Skip::NotKana:
        return say(u"読みがかなではありません", u"the reading is not kana");
    case Skip::Duplicate:
        return say(u"%1 行目と同じ表記です", u"the same written form as line %1")
            .arg(line.earlierLine);
    case Skip::Encoding:
        return say(u"UTF-8 でもシフトJIS（CP932）でもありません",
                   u"neither UTF-8 nor code page 932");
    case Skip::Quote:
        return say(u"引用符が閉じていないか、閉じた引用符の後に文字があります",
                   u"a quote not closed, or text after a closing quote");
    }
    return {};
}

std::optional<reading::ReadingDictionary> loadReadings(const QString& path, QTextStream& err,
                                                       const Messages& say)
{
    using Failure = reading::ReadingDictionary::Failure;
    // The simulator goes without a readings.csv; a file named here must be there.
    if (!QFileInfo::exists(path)) {
        err << say(u"読み辞書を読めません: %1: ファイルがありません\n",
                   u"cannot read the readings: %1: no such file\n")
                   .arg(path);
        err.flush();
        return std::nullopt;
    }
    reading::ReadingDictionary::LoadResult loaded = reading::ReadingDictionary::load(path);
    if (!loaded.dictionary) {
        QString why;
        switch (loaded.failure) {
        case Failure::NotAFile:
            why = say(u"通常のファイルではありません", u"not a regular file");
            break;
        case Failure::TooLarge:
            why = say(u"大きすぎます", u"too large");
            break;
        case Failure::Unreadable:
        case Failure::Quote: // readings.csv reads its lines one by one
        case Failure::None:
            why = loaded.detail;
            break;
        }
        err << say(u"読み辞書を読めません: %1: %2\n", u"cannot read the readings: %1: %2\n")
                   .arg(path, why);
        return std::nullopt;
    }
    for (const auto& skipped : loaded.skipped)
        err << say(u"%1:%2: この行は使いません（%3）\n", u"%1:%2: line skipped (%3)\n")
                   .arg(path)
                   .arg(skipped.line)
                   .arg(skipText(say, skipped));
    err.flush();
    return std::move(loaded.dictionary);
}

QString sourceText(const Messages& say, reading::ReadingPiece::Source source, qint32 line,
                   const QString& readingsName)
{
    using Source = reading::ReadingPiece::Source;
    switch (source) {
    case Source::ReadingsFile:
        return say(u"%1 の %2 行目", u"%1 line %2").arg(readingsName).arg(line);
    case Source::PlaceName:
        return say(u"地名辞書", u"place-name dictionary");
    case Source::Vocabulary:
        return say(u"バスの語彙", u"bus vocabulary");
    case Source::Number:
        return say(u"数の規則", u"number rule");
    case Source::Letters:
        return say(u"ローマ字の規則", u"letter rule");
    case Source::MeCab:
        return QStringLiteral("MeCab");
    case Source::AsWritten:
        return say(u"書かれたまま", u"as written");
    case Source::NameRule:
        return say(u"停留所名の規則", u"stop-name rule");
    }
    return {};
}

// Both limits are allowed values, and the whole text has to be a decimal number that fits an int.
// With 80 to 450, "80" gives 80, while "79", "80.5", "0x50" and an empty text give nullopt.
std::optional<int> numberArgument(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// What the command line asks for.
struct SpeakRequest {
    bool isReading = false;
    bool isExplained = false;
    // Empty stands for no --wav, which is how the two modes are told apart; an empty file name
    // therefore counts as none given.
    QString wavPath;
    QString readingsPath;
    sound::VoiceSettings settings;
    reading::namerules::Region region = reading::namerules::Region::Unknown;
    QStringList texts;
};

struct ParsedArguments {
    SpeakRequest request;
    // Empty when the request can run; else what to tell above the usage.
    QString mistake;
};

QString tooLongText(const Messages& say, qsizetype length)
{
    return say(u"文が長すぎます（%1 文字。%2 文字までです）",
               u"the text is too long (%1 characters; at most %2)")
        .arg(length)
        .arg(maxTextLength);
}

// --rate, --pitch or --volume `argument` set to `given`; empty, or the
// mistake when `given` is no whole number in the dialog's range.
QString setVoiceValue(sound::VoiceSettings& voice, const QString& argument, const QString& given,
                      const Messages& say)
{
    using VS = sound::VoiceSettings;
    // Whatever is neither --rate nor --pitch is handled as the volume, so the caller must pass one
    // of the three names. An option added to the caller's list without its own branch before this
    // call would set the volume.
    const bool isRate = argument == u"--rate";
    const bool isPitch = argument == u"--pitch";
    const int minimum = isRate ? VS::minimumRate : isPitch ? VS::minimumPitch : VS::minimumVolume;
    const int maximum = isRate ? VS::maximumRate : isPitch ? VS::maximumPitch : VS::maximumVolume;
    const std::optional<int> number = numberArgument(given, minimum, maximum);
    if (!number)
        return say(u"%1 は %2〜%3 の整数です", u"%1 takes a whole number from %2 to %3")
            .arg(argument)
            .arg(minimum)
            .arg(maximum);
    (isRate ? voice.rate : isPitch ? voice.pitch : voice.volume) = *number;
    return {};
}

// Reads the arguments once from left to right, then checks what only the whole line can show: the
// mode, and the presence and length of the texts. The first mistake ends the parse, and the
// request returned with it may be half filled and must not be run. An option given twice keeps its
// last value.
ParsedArguments parseArguments(const QStringList& arguments, const Messages& say)
{
    ParsedArguments parsed;
    SpeakRequest& request = parsed.request;
    const auto mistake = [&parsed](const QString& message) {
        parsed.mistake = message;
        return parsed;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the next argument and moves the loop's `i` onto it, so that the loop does not meet
        // it again as an option or a text. Call it once for each option. What the argument looks
        // like does not matter: "--at -33.9,151.2" depends on that, and "--wav --reading" names a
        // file "--reading".
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        // The rest are texts even with a leading dash, so "--reading -- -5" prints the reading of
        // "-5".
        if (argument == u"--") {
            request.texts += arguments.mid(i + 1);
            break;
        }
        if (argument == u"--reading") {
            request.isReading = true;
            continue;
        }
        if (argument == u"--explain") {
            request.isExplained = true;
            continue;
        }
        if (argument == u"--wav" || argument == u"--readings" || argument == u"--rate" ||
            argument == u"--pitch" || argument == u"--volume" || argument == u"--at") {
            const std::optional<QString> given = value();
            if (!given)
                return mistake(say(u"%1 には値が必要です", u"%1 needs a value").arg(argument));
            if (argument == u"--at") {
                // degrees.value() gives an empty string for a part that is not there, so "35.68"
                // without a comma fails as a number instead of reading past the list. The size
                // check is what refuses a third part, as in "35,139,7".
                const QStringList degrees = given->split(u',');
                bool isNorth = false;
                bool isEast = false;
                const double north = degrees.value(0).toDouble(&isNorth);
                const double east = degrees.value(1).toDouble(&isEast);
                if (degrees.size() != 2 || !isNorth || !isEast || std::abs(north) > 90 ||
                    std::abs(east) > 180)
                    return mistake(
                        say(u"--at は「緯度,経度」の度です（例 35.68,139.77）",
                            u"--at takes degrees as LATITUDE,LONGITUDE (e.g. 35.68,139.77)"));
                request.region = reading::namerules::regionAt(north, east);
                continue;
            }
            if (argument == u"--wav") {
                request.wavPath = *given;
                continue;
            }
            if (argument == u"--readings") {
                request.readingsPath = *given;
                continue;
            }
            if (const QString wrong = setVoiceValue(request.settings, argument, *given, say);
                !wrong.isEmpty())
                return mistake(wrong);
            continue;
        }
        // A single "-" is a text; a longer argument with a leading dash has to come after "--".
        if (argument.startsWith(u'-') && argument.size() > 1)
            return mistake(say(u"不明なオプション: %1", u"unknown option: %1").arg(argument));
        // An empty argument is added too, and the list is then no longer empty: --reading with ""
        // does not fall back to standard input.
        request.texts += argument;
    }
    // The two sides are equal when both modes were asked for (true == true) or neither was (false
    // == false); exactly one makes them differ and passes. From here on, !isReading means that
    // wavPath is set.
    if (request.isReading == !request.wavPath.isEmpty())
        return mistake(say(u"--reading か --wav のどちらかを指定してください",
                           u"give either --reading or --wav"));
    if (request.isExplained && !request.isReading)
        return mistake(say(u"--explain は --reading と使います", u"--explain goes with --reading"));
    if (!request.isReading && request.texts.join(QString()).trimmed().isEmpty())
        return mistake(say(u"--wav には読み上げる文が必要です", u"--wav needs a text to speak"));
    // Measured the way writeWav joins them, blanks included: two texts of 5000 characters make
    // 10001 and are refused, though each alone would pass.
    if (!request.isReading && request.texts.join(u' ').size() > maxTextLength)
        return mistake(tooLongText(say, request.texts.join(u' ').size()));
    // With --reading each text is read alone, so it is measured alone. size() counts UTF-16 units,
    // so a kanji outside the Basic Multilingual Plane counts as two.
    for (const QString& text : request.texts)
        if (text.size() > maxTextLength)
            return mistake(tooLongText(say, text.size()));
    return parsed;
}

// --reading: the katakana of each text, or of each line of `in` when there
// is none, a line each.
int printReadings(const SpeakRequest& request, const reading::KanaReader& reader,
                  const reading::ReadingDictionary& readings, QIODevice& in, QTextStream& out,
                  QTextStream& err, const Messages& say)
{
    const QString readingsName = QFileInfo(request.readingsPath).fileName();
    // Writes everything for one text. Without --explain that is a single line; with it the pieces
    // and their other candidates come first, and the line starting with "= " closes the group, so
    // a consumer can tell where one text ends and the next begins.
    const auto print = [&](const QString& text) {
        if (request.isExplained) {
            for (const reading::ReadingPiece& piece : reader.pieces(text, readings)) {
                out << piece.written << u'\t' << piece.kana << u'\t'
                    << sourceText(say, piece.source, piece.line, readingsName);
                if (piece.isUncertain)
                    out << u'\t' << say(u"要確認", u"uncertain");
                out << u'\n';
                // The other readings the sources gave, under the piece.
                for (const reading::ReadingPiece::Candidate& other : piece.candidates)
                    if (other.kana != piece.kana)
                        out << u'\t' << other.kana << u'\t'
                            << sourceText(say, other.source, 0, readingsName) << u'\n';
            }
            out << QStringLiteral("= ");
        }
        out << reader.reading(text, readings) << u'\n';
        // Flushed after each text, so that a program feeding lines through a pipe can have the
        // answer to one before it sends the next.
        out.flush();
    };
    if (!request.texts.isEmpty()) {
        for (const QString& text : request.texts)
            print(text);
        return Success;
    }
    int status = Success;
    // `number` counts refused lines too, so the one in a message is the line's place in the input.
    for (qint64 number = 1;; ++number) {
        // Only the end gives no bytes: an empty line still has its '\n'.
        QByteArray bytes = in.readLine();
        if (bytes.isEmpty())
            break;
        // The newline has to go first, because the '\r' of a CRLF ending is last only after that:
        // "abc\r\n" becomes "abc\r" and then "abc".
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const std::optional<QString> line = cp932::decodeUtf8OrCp932(bytes);
        QString problem;
        if (!line)
            problem = say(u"UTF-8 でもシフトJIS（CP932）でもありません",
                          u"neither UTF-8 nor code page 932");
        else if (line->size() > maxTextLength)
            problem = tooLongText(say, line->size());
        if (problem.isEmpty()) {
            print(*line);
            continue;
        }
        // An empty line keeps the output in step with the input.
        err << say(u"標準入力の %1 行目: %2\n", u"standard input, line %1: %2\n")
                   .arg(number)
                   .arg(problem);
        err.flush();
        out << u'\n';
        out.flush();
        // The loop goes on, so later lines are still answered, while the status stays at
        // FileFailed to show that at least one line was refused.
        status = FileFailed;
    }
    return status;
}

// --wav: the announcement of the texts, joined by blanks, as a WAV file.
int writeWav(const SpeakRequest& request, const reading::KanaReader& reader,
             const reading::ReadingDictionary& readings, QTextStream& err, const Messages& say)
{
    // Asked before the file is created, so that a missing voice ends the command without touching
    // wavPath. The writer needs the rate as well.
    const int rate = sound::speechsynth::sampleRate();
    if (rate <= 0) {
        err << say(u"espeak-ng の日本語の声（espeak-ng-data）が見つかりません\n",
                   u"espeak-ng's Japanese voice (espeak-ng-data) is missing\n");
        return Missing;
    }
    QString error;
    const auto wav = sound::WavWriter::create(request.wavPath, rate, &error);
    if (!wav) {
        err << say(u"%1 に書き込めません: %2\n", u"cannot write %1: %2\n")
                   .arg(request.wavPath, error);
        return FileFailed;
    }
    const bool isSpoken = sound::speechsynth::speakAnnouncement(
        reader, readings, request.texts.join(u' '), request.settings,
        [&wav](const qint16* samples, qsizetype count) { return wav->write(samples, count); });
    // commit() runs only when the speech succeeded. Otherwise `wav` is destroyed uncommitted, and
    // a file already at wavPath keeps its old contents.
    if (!isSpoken || !wav->commit()) {
        err << say(u"%1 に書き込めません: %2\n", u"cannot write %1: %2\n")
                   .arg(request.wavPath, wav->errorString());
        return FileFailed;
    }
    return Success;
}

} // namespace

// The order of the steps decides which failure is told when several apply: the arguments, the
// readings file, MeCab's dictionary, then the voice or the WAV file. A --readings file that cannot
// be loaded gives FileFailed even where MeCab's dictionary is missing too.
int runSpeakCommand(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err,
                    cli::Language language)
{
    const Messages say(language);
    const ParsedArguments parsed = parseArguments(arguments, say);
    if (!parsed.mistake.isEmpty()) {
        err << parsed.mistake << u'\n' << speakHelp(language);
        err.flush();
        return Usage;
    }
    const SpeakRequest& request = parsed.request;

    // Stays empty without --readings, and is passed on all the same.
    reading::ReadingDictionary readings;
    if (!request.readingsPath.isEmpty()) {
        auto loaded = loadReadings(request.readingsPath, err, say);
        if (!loaded)
            return FileFailed;
        readings = std::move(*loaded);
    }
    const auto reader = reading::KanaReader::create();
    if (!reader) {
        err << say(u"MeCab の辞書（open-jtalk-mecab-naist-jdic または mecab-ipadic-utf8）が"
                   u"見つかりません\n",
                   u"MeCab's dictionary (open-jtalk-mecab-naist-jdic or mecab-ipadic-utf8) "
                   "is missing\n");
        return Missing;
    }
    // Has to come before the first text is read, since the region affects the readings; without
    // --at it is Region::Unknown.
    reader->setRegion(request.region);
    if (request.isReading)
        return printReadings(request, *reader, readings, in, out, err, say);
    return writeWav(request, *reader, readings, err, say);
}
