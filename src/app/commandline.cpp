#include <app/commandline.h>

#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <cli/messages.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

using Language = CommandLine::Language;

QString text(Language language, const QString& japanese, const QString& english)
{
    return cli::inLanguage(language, japanese, english);
}

QString helpText(const QString& program, Language language)
{
    return text(language,
                QStringLiteral(
                    "使い方: %1 [オプション]\n"
                    "ミナトボード: 路線バスの運賃表示器と集中操作盤のシミュレーター。\n"
                    "\n"
                    "オプション:\n"
                    "  -h, --help              この説明を表示して終わります。\n"
                    "  -v, --version           バージョンを表示して終わります。\n"
                    "  --record <ファイル.wav> 鳴らした音（系統設定・キー・データ送りの音と\n"
                    "                          放送）を聞こえるとおりに混ぜ、起動から終了まで\n"
                    "                          16 ビット PCM の WAV ファイルに録音します。\n"
                    "                          無音の間も時間どおりに録るので、画面の録画と\n"
                    "                          合わせられます。\n"),
                QStringLiteral(
                    "Usage: %1 [options]\n"
                    "ミナトボード: a simulator of a route bus's fare display and operator panel.\n"
                    "\n"
                    "Options:\n"
                    "  -h, --help              Shows this help and ends.\n"
                    "  -v, --version           Shows the version and ends.\n"
                    "  --record <file.wav>     Records every sound played (route-set, key and\n"
                    "                          stepping sounds, announcements), mixed as heard,\n"
                    "                          into a 16-bit PCM WAV file from start-up until\n"
                    "                          shutdown. Silences are recorded in real time, so\n"
                    "                          the file stays in step with a screen recording.\n"))
        .arg(program);
}

} // namespace

CommandLine::Language commandLineLanguage(const QLocale& locale)
{
    return cli::languageOf(locale);
}

bool asksHelpOrVersion(const QStringList& arguments)
{
    return cli::requestOf(arguments) != cli::Request::Run;
}

CommandLine parseCommandLine(const QStringList& arguments, Language language)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("file"));
    parser.addOptions({help, version, record});
    const bool isParsed = parser.parse(arguments);
    const QString program = arguments.isEmpty() ? QStringLiteral("minatoboard")
                                                : QFileInfo(arguments.first()).fileName();

    CommandLine result;
    if (parser.isSet(help) || parser.isSet(version)) {
        result.isExit = true;
        result.text = parser.isSet(help)
                          ? helpText(program, language)
                          : cli::versionText(QStringLiteral("minatoboard"), language);
        return result;
    }
    QString mistake;
    if (!parser.unknownOptionNames().isEmpty())
        mistake = text(language, QStringLiteral("知らないオプションです: %1"),
                       QStringLiteral("Unknown option: %1"))
                      .arg(parser.unknownOptionNames().first());
    else if (!isParsed)
        mistake = text(language, QStringLiteral("--record にはファイル名が要ります。"),
                       QStringLiteral("--record needs a file name."));
    else if (!parser.positionalArguments().isEmpty())
        mistake = text(language, QStringLiteral("余分な引数です: %1"),
                       QStringLiteral("Unexpected argument: %1"))
                      .arg(parser.positionalArguments().first());
    else if (parser.isSet(record) && parser.value(record).isEmpty())
        mistake = text(language, QStringLiteral("--record にはファイル名が要ります。"),
                       QStringLiteral("--record needs a file name."));
    if (!mistake.isEmpty()) {
        result.isExit = true;
        result.exitCode = 1;
        result.text = mistake + u'\n' +
                      text(language, QStringLiteral("使い方は %1 --help で表示します。\n"),
                           QStringLiteral("Run %1 --help for the usage.\n"))
                          .arg(program);
        return result;
    }
    result.recordPath = parser.value(record);
    return result;
}

QString startRecording(const QString& path, Language language,
                       std::function<void(const QString& message)> onStop)
{
    sound::SoundEngine* engine = sound::soundEngine();
    if (!engine)
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    const auto say = [](const QString& line) {
        std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
    };
    const auto onEnd = [=, onStop = std::move(onStop)](const sound::Recorder::End& end) {
        const bool isFull = end.kind == sound::Recorder::End::Full;
        const QString seconds = QString::number(end.seconds, 'f', 2);
        say(text(language,
                 QStringLiteral("録音ファイル「%1」への録音が止まりました（%2）。それまでの %3 "
                                "秒は保存されています。"),
                 QStringLiteral("The recording into \"%1\" stopped (%2). The %3 s before are "
                                "kept in the file."))
                .arg(shown,
                     isFull ? text(language, QStringLiteral("WAV ファイルの大きさの上限です"),
                                   QStringLiteral("the WAV format's size limit"))
                            : text(language, end.reason, end.localReason),
                     seconds));
        if (onStop)
            onStop(QStringLiteral("録音ファイル「%1」への録音が止まりました（%2）。それまでの "
                                  "%3 秒は保存されています。")
                       .arg(shown,
                            isFull ? QStringLiteral("WAV ファイルの大きさの上限です") : end.reason,
                            seconds));
    };
    const auto error = engine->record(path, onEnd);
    if (!error)
        return {};
    const auto reason = [&error](Language in) {
        switch (error->kind) {
        case sound::Recorder::Error::NotAFile:
            return text(in, QStringLiteral("通常のファイルではありません"),
                        QStringLiteral("it is not a regular file"));
        case sound::Recorder::Error::NotAWave:
            return text(in, QStringLiteral("WAV ファイルではないので上書きしません"),
                        QStringLiteral("it is no WAV file, so it is left as it is"));
        case sound::Recorder::Error::CannotWrite:
            break;
        }
        return text(in, error->reason, error->localReason);
    };
    say(text(language,
             QStringLiteral("録音ファイル「%1」に書き込めません（%2）。録音せずに起動します。"),
             QStringLiteral("The recording file \"%1\" cannot be written (%2). ミナトボード "
                            "starts without recording."))
            .arg(shown, reason(language)));
    return QStringLiteral("録音ファイル「%1」に書き込めません（%2）。録音せずに起動します。")
        .arg(shown, reason(Language::Japanese));
}
