#include "speakcommand.h"

#include <sound/speech/speechsynth.h>
#include <sound/speech/voicesettings.h>
#include <sound/wavwriter.h>
#include <reading/kanareader.h>
#include <reading/readingdictionary.h>

#include <reslib/cp932.h>

#include <QFileInfo>

#include <optional>

namespace {

enum Exit {
    Success = 0,
    Missing = 1, // the voice or the dictionary is not installed
    Usage = 2,
    FileFailed = 3, // a file, or a line of standard input, that cannot be read or written
};

// Longer texts are refused: no announcement comes near, and the reader
// would hand back nothing for a text of about half a million characters.
constexpr qsizetype maxTextLength = 10000;

struct Messages {
    bool isJapanese;
    QString operator()(const char16_t* japanese, const char* english) const
    {
        return isJapanese ? QString::fromUtf16(japanese) : QString::fromLatin1(english);
    }
};

} // namespace

QString speakHelp(bool isJapanese)
{
    const Messages say{isJapanese};
    return say(u"使い方:\n"
               u"  minatoboard-speak --reading [--explain] [--readings ファイル] [文…]\n"
               u"      文ごとに、読み上げられるカタカナを1行ずつ表示します。\n"
               u"      文がなければ標準入力を1行ずつ読みます。\n"
               u"      --explain: 区切りごとに「表記<TAB>読み<TAB>読みの出どころ」を1行ずつ、\n"
               u"      続けて「= 読み」を表示します。\n"
               u"  minatoboard-speak --wav 出力.wav [--rate N] [--pitch N] [--volume N]\n"
               u"                    [--readings ファイル] 文\n"
               u"      文の読み上げを16ビットPCMのWAVファイルに書き出します。\n"
               u"      --rate 速さ 80〜450（既定 175）、--pitch 高さ 0〜100（既定 50）、\n"
               u"      --volume 音量 0〜200（既定 100）。「音声の調節」と同じ値です。\n"
               u"  --readings: 読み辞書（readings.csv と同じ書式）\n"
               u"  -h, --help: この説明を表示して終わります\n"
               u"  -v, --version: バージョンを表示して終わります\n"
               u"文は 10000 文字までです。標準入力は UTF-8 かシフトJIS（CP932）で読みます。\n",
               "Usage:\n"
               "  minatoboard-speak --reading [--explain] [--readings FILE] [TEXT...]\n"
               "      Prints, for each TEXT, one line with the katakana that will be spoken.\n"
               "      Without TEXT, reads standard input a line at a time.\n"
               "      --explain: one line for each piece, \"written<TAB>reading<TAB>source\",\n"
               "      then \"= reading\".\n"
               "  minatoboard-speak --wav OUT.wav [--rate N] [--pitch N] [--volume N]\n"
               "                    [--readings FILE] TEXT\n"
               "      Writes the announcement of TEXT as a 16-bit PCM WAV file.\n"
               "      --rate 80-450 (default 175), --pitch 0-100 (default 50),\n"
               "      --volume 0-200 (default 100): the values of the voice-adjustment dialog.\n"
               "  --readings: a reading dictionary in the format of readings.csv\n"
               "  -h, --help: shows this help and ends\n"
               "  -v, --version: shows the version and ends\n"
               "A text is at most 10000 characters. Standard input is read as UTF-8 or\n"
               "code page 932 (Shift_JIS).\n");
}

namespace {

QString skipText(const Messages& say, const sound::ReadingDictionary::SkippedLine& line)
{
    using Skip = sound::ReadingDictionary::Skip;
    switch (line.reason) {
    case Skip::FieldCount:
        return say(u"欄は「表記,読み」の2つが必要です", "two fields needed: written form,reading");
    case Skip::EmptyWritten:
        return say(u"表記が空です", "the written form is empty");
    case Skip::TooLong:
        return say(u"表記が長すぎます", "the written form is too long");
    case Skip::NotKana:
        return say(u"読みがかなではありません", "the reading is not kana");
    case Skip::Duplicate:
        return say(u"%1 行目と同じ表記です", "the same written form as line %1")
            .arg(line.earlierLine);
    case Skip::Encoding:
        return say(u"UTF-8 でもシフトJIS（CP932）でもありません",
                   "neither UTF-8 nor code page 932");
    }
    return {};
}

std::optional<sound::ReadingDictionary> loadReadings(const QString& path, QTextStream& err,
                                                     const Messages& say)
{
    using Failure = sound::ReadingDictionary::Failure;
    // The simulator goes without a readings.csv; a file named here must be there.
    if (!QFileInfo::exists(path)) {
        err << say(u"読み辞書を読めません: %1: ファイルがありません\n",
                   "cannot read the readings: %1: no such file\n")
                   .arg(path);
        err.flush();
        return std::nullopt;
    }
    sound::ReadingDictionary::LoadResult loaded = sound::ReadingDictionary::load(path);
    if (!loaded.dictionary) {
        QString why;
        switch (loaded.failure) {
        case Failure::NotAFile:
            why = say(u"通常のファイルではありません", "not a regular file");
            break;
        case Failure::TooLarge:
            why = say(u"大きすぎます", "too large");
            break;
        case Failure::Unreadable:
        case Failure::None:
            why = loaded.detail;
            break;
        }
        err << say(u"読み辞書を読めません: %1: %2\n", "cannot read the readings: %1: %2\n")
                   .arg(path, why);
        return std::nullopt;
    }
    for (const auto& skipped : loaded.skipped)
        err << say(u"%1:%2: この行は使いません（%3）\n", "%1:%2: line skipped (%3)\n")
                   .arg(path)
                   .arg(skipped.line)
                   .arg(skipText(say, skipped));
    err.flush();
    return std::move(loaded.dictionary);
}

QString sourceText(const Messages& say, const sound::ReadingPiece& piece,
                   const QString& readingsName)
{
    using Source = sound::ReadingPiece::Source;
    switch (piece.source) {
    case Source::ReadingsFile:
        return say(u"%1 の %2 行目", "%1 line %2").arg(readingsName).arg(piece.line);
    case Source::PlaceName:
        return say(u"地名辞書", "place-name dictionary");
    case Source::Vocabulary:
        return say(u"バスの語彙", "bus vocabulary");
    case Source::Number:
        return say(u"数の規則", "number rule");
    case Source::Letters:
        return say(u"ローマ字の規則", "letter rule");
    case Source::MeCab:
        return QStringLiteral("MeCab");
    case Source::AsWritten:
        return say(u"書かれたまま", "as written");
    }
    return {};
}

std::optional<int> numberArgument(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

int runSpeakCommand(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err,
                    bool isJapanese)
{
    const Messages say{isJapanese};
    const auto usage = [&](const QString& message) {
        err << message << u'\n' << speakHelp(isJapanese);
        err.flush();
        return int(Usage);
    };

    bool isReading = false;
    bool isExplained = false;
    QString wavPath;
    QString readingsPath;
    sound::VoiceSettings settings;
    QStringList texts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == u"--") {
            texts += arguments.mid(i + 1);
            break;
        }
        if (argument == u"--reading") {
            isReading = true;
            continue;
        }
        if (argument == u"--explain") {
            isExplained = true;
            continue;
        }
        if (argument == u"--wav" || argument == u"--readings" || argument == u"--rate" ||
            argument == u"--pitch" || argument == u"--volume") {
            const std::optional<QString> given = value();
            if (!given)
                return usage(say(u"%1 には値が必要です", "%1 needs a value").arg(argument));
            if (argument == u"--wav") {
                wavPath = *given;
                continue;
            }
            if (argument == u"--readings") {
                readingsPath = *given;
                continue;
            }
            using VS = sound::VoiceSettings;
            const bool isRate = argument == u"--rate";
            const bool isPitch = argument == u"--pitch";
            const int minimum = isRate    ? VS::minimumRate
                                : isPitch ? VS::minimumPitch
                                          : VS::minimumVolume;
            const int maximum = isRate    ? VS::maximumRate
                                : isPitch ? VS::maximumPitch
                                          : VS::maximumVolume;
            const std::optional<int> number = numberArgument(*given, minimum, maximum);
            if (!number)
                return usage(
                    say(u"%1 は %2〜%3 の整数です", "%1 takes a whole number from %2 to %3")
                        .arg(argument)
                        .arg(minimum)
                        .arg(maximum));
            (isRate ? settings.rate : isPitch ? settings.pitch : settings.volume) = *number;
            continue;
        }
        if (argument.startsWith(u'-') && argument.size() > 1)
            return usage(say(u"不明なオプション: %1", "unknown option: %1").arg(argument));
        texts += argument;
    }
    if (isReading == !wavPath.isEmpty())
        return usage(say(u"--reading か --wav のどちらかを指定してください",
                         "give either --reading or --wav"));
    if (isExplained && !isReading)
        return usage(say(u"--explain は --reading と使います", "--explain goes with --reading"));
    if (!isReading && texts.join(QString()).trimmed().isEmpty())
        return usage(say(u"--wav には読み上げる文が必要です", "--wav needs a text to speak"));
    const auto tooLong = [&](qsizetype length) {
        return say(u"文が長すぎます（%1 文字。%2 文字までです）",
                   "the text is too long (%1 characters; at most %2)")
            .arg(length)
            .arg(maxTextLength);
    };
    if (!isReading && texts.join(u' ').size() > maxTextLength)
        return usage(tooLong(texts.join(u' ').size()));
    for (const QString& text : texts)
        if (text.size() > maxTextLength)
            return usage(tooLong(text.size()));

    sound::ReadingDictionary readings;
    if (!readingsPath.isEmpty()) {
        auto loaded = loadReadings(readingsPath, err, say);
        if (!loaded)
            return FileFailed;
        readings = std::move(*loaded);
    }
    const auto reader = sound::KanaReader::create();
    if (!reader) {
        err << say(u"MeCab の辞書（open-jtalk-mecab-naist-jdic または mecab-ipadic-utf8）が"
                   u"見つかりません\n",
                   "MeCab's dictionary (open-jtalk-mecab-naist-jdic or mecab-ipadic-utf8) "
                   "is missing\n");
        return Missing;
    }

    if (isReading) {
        const QString readingsName = QFileInfo(readingsPath).fileName();
        const auto print = [&](const QString& text) {
            if (isExplained) {
                for (const sound::ReadingPiece& piece : reader->pieces(text, readings))
                    out << piece.written << u'\t' << piece.kana << u'\t'
                        << sourceText(say, piece, readingsName) << u'\n';
                out << QStringLiteral("= ");
            }
            out << reader->reading(text, readings) << u'\n';
            out.flush();
        };
        if (!texts.isEmpty()) {
            for (const QString& text : texts)
                print(text);
            return Success;
        }
        int status = Success;
        for (qint64 number = 1;; ++number) {
            // Only the end gives no bytes: an empty line still has its '\n'.
            QByteArray bytes = in.readLine();
            if (bytes.isEmpty())
                break;
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            const std::optional<QString> line = cp932::decodeUtf8OrCp932(bytes);
            QString problem;
            if (!line)
                problem = say(u"UTF-8 でもシフトJIS（CP932）でもありません",
                              "neither UTF-8 nor code page 932");
            else if (line->size() > maxTextLength)
                problem = tooLong(line->size());
            if (problem.isEmpty()) {
                print(*line);
                continue;
            }
            // An empty line keeps the output in step with the input.
            err << say(u"標準入力の %1 行目: %2\n", "standard input, line %1: %2\n")
                       .arg(number)
                       .arg(problem);
            err.flush();
            out << u'\n';
            out.flush();
            status = FileFailed;
        }
        return status;
    }

    const int rate = sound::speechsynth::sampleRate();
    if (rate <= 0) {
        err << say(u"espeak-ng の日本語の声（espeak-ng-data）が見つかりません\n",
                   "espeak-ng's Japanese voice (espeak-ng-data) is missing\n");
        return Missing;
    }
    QString error;
    const auto wav = sound::WavWriter::create(wavPath, rate, &error);
    if (!wav) {
        err << say(u"%1 に書き込めません: %2\n", "cannot write %1: %2\n").arg(wavPath, error);
        return FileFailed;
    }
    const bool isSpoken = sound::speechsynth::speakAnnouncement(
        *reader, readings, texts.join(u' '), settings,
        [&wav](const qint16* samples, qsizetype count) { return wav->write(samples, count); });
    if (!isSpoken || !wav->commit()) {
        err << say(u"%1 に書き込めません: %2\n", "cannot write %1: %2\n")
                   .arg(wavPath, wav->errorString());
        return FileFailed;
    }
    return Success;
}
