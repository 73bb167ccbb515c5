#include <app/commandline.h>

#include <sound/commandsink.h>
#include <sound/soundengine.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

using Language = CommandLine::Language;

QString text(Language language, const QString& japanese, const QString& english)
{
    return language == Language::Japanese ? japanese : english;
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

QString versionText(Language language)
{
    return text(language, QStringLiteral("ミナトボード（minatoboard）バージョン %1\n"),
                QStringLiteral("ミナトボード (minatoboard) version %1\n"))
        .arg(QStringLiteral(MINATO_VERSION));
}

} // namespace

CommandLine::Language commandLineLanguage(const QLocale& locale)
{
    return locale.language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

bool asksHelpOrVersion(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--")
            return false;
        if (argument == u"-h" || argument == u"--help" || argument == u"-v" ||
            argument == u"--version")
            return true;
    }
    return false;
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
        result.text = parser.isSet(help) ? helpText(program, language) : versionText(language);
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

QString startRecording(const QString& path, Language language)
{
    sound::SoundEngine* engine = sound::soundEngine();
    if (!engine)
        return {};
    const auto error = engine->record(path);
    if (!error)
        return {};
    const QString reason = error->kind == sound::Recorder::Error::NotAFile
                               ? text(language, QStringLiteral("通常のファイルではありません"),
                                      QStringLiteral("it is not a regular file"))
                               : error->reason;
    return text(language,
                QStringLiteral("録音ファイル「%1」に書き込めません（%2）。録音せずに起動します。"),
                QStringLiteral("The recording file \"%1\" cannot be written (%2). ミナトボード "
                               "starts without recording."))
        .arg(QDir::toNativeSeparators(path), reason);
}
