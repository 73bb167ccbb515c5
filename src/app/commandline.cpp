/*
 * Turns the program's arguments into a CommandLine: either a text and an exit code to end with, or
 * the run, the render and the recording path to start with. parseCommandLine registers the
 * options, answers help and version first, then hands the same parser to runRequest and
 * renderRequest, which check the values. A mistake travels back as a string that stays empty while
 * all is well, so its emptiness decides what happens next. With both --run and --render, the run
 * is read first and handed into the render request. startRecording is separate: it starts the
 * sound engine's recording and reports a failure or an early end on stderr and to its caller.
 */
#include <app/commandline.h>

#include <fare/keypadentry.h>
#include <panel/form1.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <cli/messages.h>
#include <lcd/lcdwindow.h>
#include <routefolder/rundata.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

using Language = CommandLine::Language;

// Picks one of two wordings that the caller has already built. Values are put in with arg() after
// the choice, so a place marker such as %1 has to stand in both wordings, with the same meaning.
QString text(Language language, const QString& japanese, const QString& english)
{
    return cli::inLanguage(language, japanese, english);
}

// The layout is fixed text, so an option added to the parser shows up here only when it is written
// into both languages by hand. The program's name replaces %1 after the language is chosen. A
// percent sign followed by a digit elsewhere in the text would be taken for a place marker too;
// the lone one in the --size line is not.
QString helpText(const QString& program, Language language)
{
    return text(
               language,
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
                   "                          合わせられます。--run と合わせると終点に着いた\n"
                   "                          ところで終わります。\n"
                   "  --render <ファイル>     画面を出さずに走行を動画に書き出して終わります。\n"
                   "                          .mp4 は H.264、.mov は透過つきの ProRes 4444。\n"
                   "    --route <系統> [--section <区間>]\n"
                   "                          系統設定する系統と区間（区間の既定は 1）\n"
                   "    --hold <秒>           停留所ごとの表示時間（既定 10）。データ送りで進みます\n"
                   "    --length <秒>         動画の長さ（既定は終点の表示まで）\n"
                   "    --fps <30|60>         毎秒のコマ数（既定 30）\n"
                   "    --show <panel|lcd|both>  本体・液晶表示器・両方を並べて（既定 panel）\n"
                   "    --size <%>            本体の表示サイズ（既定 100）\n"
                   "    --lcd-size <幅x高さ>  液晶表示器の大きさ（既定 1280x720、1920x1080 や\n"
                   "                          2 画面の 3840x1080 なども）\n"
                   "    --key                 周りを透過でなくキー色で塗ります。\n"
                   "    --start <H:MM[:SS]>   液晶表示器の時計が最初のコマで示す時刻\n"
                   "    --late-night          深夜料金（運賃を倍に）で走ります。\n"
                   "  --run <系統>            系統を設定して、経路データ Nrun.csv でひとりでに\n"
                   "                          走らせます。\n"
                   "    --section <区間>      始める区間（既定 1）。\n"
                   "    --mode <方式>         timetable（時刻表、既定）か gps。\n"
                   "    --trip <便>           便の ID か始発の発車時刻 H:MM（既定は最初の便）。\n"
                   "    --start <H:MM[:SS]>   運行時計の始まり（既定は発車の 1 分前）。\n"
                   "    --speed <倍率>        1, 2, 5, 10, 60 倍。記録の再生は任意の倍率か\n"
                   "                          max（できるだけ速く）。\n"
                   "    --track <ファイル>    GPS の記録（GPX 1.1 か NMEA 0183）で走ります。\n"
                   "    --live <受信機>       GPS 受信機の位置で走ります: serial:/dev/ttyUSB0、\n"
                   "                          socket://ホスト:ポート（NMEA）、\n"
                   "                          gpsd://ホスト:ポート（gpsd、既定ポート 2947）。\n"
                   "  --render と --run を合わせると、走行をそのまま終点まで動画にします\n"
                   "  （--route・--hold・--live は使いません）。--track で走るときの --start は\n"
                   "  動画の最初のコマの時刻（撮った映像の始まり、既定は記録の最初の位置）です。\n"),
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
                   "                          the file stays in step with a screen recording.\n"
                   "                          With --run it ends at the terminus.\n"
                   "  --render <file>         Writes a ride into a video file, showing no window,\n"
                   "                          and ends: .mp4 is H.264, .mov ProRes 4444 with alpha.\n"
                   "    --route <route> [--section <section>]\n"
                   "                          The route set (section 1 unless given).\n"
                   "    --hold <seconds>      How long each stop shows before the next step (10).\n"
                   "    --length <seconds>    The video's length (default: until the last stop).\n"
                   "    --fps <30|60>         Frames a second (30).\n"
                   "    --show <panel|lcd|both>  The display panel, the wide display, or both.\n"
                   "    --size <percent>      The display panel's size (100).\n"
                   "    --lcd-size <WxH>      The wide display's size (1280x720; 1920x1080, two\n"
                   "                          screens as 3840x1080, ...).\n"
                   "    --key                 The key colour around the displays, not transparency.\n"
                   "    --start <H:MM[:SS]>   The time the wide display's clock shows first.\n"
                   "    --late-night          The ride at the late-night fares (doubled).\n"
                   "  --run <route>           Sets the route and lets it run by itself, by its\n"
                   "                          run data Nrun.csv.\n"
                   "    --section <section>   The section to start from (1).\n"
                   "    --mode <mode>         timetable (the default) or gps.\n"
                   "    --trip <trip>         A trip's id, or its first departure as H:MM\n"
                   "                          (default: the first trip).\n"
                   "    --start <H:MM[:SS]>   The run clock's start (a minute before the\n"
                   "                          departure).\n"
                   "    --speed <times>       1, 2, 5, 10 or 60; a track plays at any speed,\n"
                   "                          or max (as fast as possible).\n"
                   "    --track <file>        Runs by a GPS track (GPX 1.1 or NMEA 0183).\n"
                   "    --live <receiver>     Runs by a GPS receiver: serial:/dev/ttyUSB0,\n"
                   "                          socket://host:port (NMEA) or gpsd://host:port\n"
                   "                          (gpsd, port 2947 by default).\n"
                   "  --render with --run writes the run itself into the video, to the terminus\n"
                   "  (no --route, --hold or --live). With --track, --start is the time of the\n"
                   "  video's first frame (the footage's first moment; default: the first fix).\n"))
        .arg(program);
}

// --start of a run or a render: nullopt when not given, or with `mistake`
// set when it is no time.
std::optional<qint64> startOption(const QCommandLineParser& parser, Language language,
                                  QString* mistake)
{
    const QString start = QStringLiteral("start");
    // This return leaves `mistake` untouched, while the one at the end fills it. Both give
    // nullopt, so a caller tells "not given" from "wrong" by the string alone and must pass it in
    // empty.
    if (!parser.isSet(start))
        return std::nullopt;
    // The result is in milliseconds: 8:05 is 29100 seconds and comes back as 29100000. The value
    // is widened to 64 bits before the multiplication, so the product is not worked out in int.
    if (const std::optional<int> seconds = parseTypedRunTime(parser.value(start)))
        return qint64(*seconds) * 1000;
    *mistake = text(language, QStringLiteral("--start は H:MM か H:MM:SS です: %1"),
                    QStringLiteral("--start is H:MM or H:MM:SS: %1"))
                   .arg(parser.value(start));
    return std::nullopt;
}

// The ride's options of --render; nullopt with `mistake` set when one is wrong.
std::optional<RenderRequest> renderRequest(const QCommandLineParser& parser, Language language,
                                           std::optional<RunRequest> run, QString* mistake)
{
    const auto value = [&parser](const char* name) {
        return parser.value(QString::fromLatin1(name));
    };
    const auto isSet = [&parser](const char* name) {
        return parser.isSet(QString::fromLatin1(name));
    };
    // Writes the message and returns nullopt, which converts to this function's result, so a check
    // can report and leave in one statement: return wrong("hold"). The message quotes the value as
    // it was typed.
    const auto wrong = [&](const char* name) {
        *mistake = text(language, QStringLiteral("--%1 の値が正しくありません: %2"),
                        QStringLiteral("--%1 has a wrong value: %2"))
                       .arg(QString::fromLatin1(name), value(name));
        return std::nullopt;
    };
    // Returns true for an option that was not given and leaves `out` as it is, so the request
    // keeps its default. False means the value is no whole number or lies outside low to high,
    // both ends allowed; `out` is unchanged then too.
    const auto number = [&](const char* name, int low, int high, int* out) {
        if (!isSet(name))
            return true;
        bool ok = false;
        const int n = value(name).toInt(&ok);
        if (!ok || n < low || n > high)
            return false;
        *out = n;
        return true;
    };
    RenderRequest r;
    r.path = value("render");
    // An empty value, as in --render=, counts as given for the parser, so it has to be caught
    // here.
    if (r.path.isEmpty()) {
        *mistake = text(language, QStringLiteral("--render にはファイル名が要ります。"),
                        QStringLiteral("--render needs a file name."));
        return std::nullopt;
    }
    if (run) {
        // The run sets the route and steps it; the video follows its clock.
        const char* refused = isSet("route")         ? "route"
                              : isSet("hold")        ? "hold"
                              : !run->live.isEmpty() ? "live"
                              : run->speed <= 0      ? "speed"
                                                     : nullptr;
        // The first match in the chain above is the one named. A speed of 0 or less is how
        // runRequest passes on --speed max: a run played as fast as possible has no steady clock
        // for the frames to follow.
        if (refused) {
            *mistake = text(language, QStringLiteral("--run で書き出す動画に --%1 は使えません。"),
                            QStringLiteral("--%1 does not go into a video of a run."))
                           .arg(QString::fromLatin1(refused));
            return std::nullopt;
        }
        // The route and section are copied out of the run, so the checks below and any reader of
        // the render request find them in the same place with or without a run.
        r.route = run->route;
        r.section = run->section;
    } else {
        r.route = value("route");
    }
    if (r.route.isEmpty() || r.route.size() > KeypadEntry::routeMaxLength ||
        !std::all_of(r.route.begin(), r.route.end(), [](QChar c) { return c.isDigit(); }))
        return wrong("route");
    // Without --section the request keeps the section it was created with, and the check below
    // covers that default as well. For a run the section was copied above.
    if (isSet("section") && !run)
        r.section = value("section");
    if (r.section.isEmpty() || r.section.size() > KeypadEntry::sectionMaxLength ||
        !std::all_of(r.section.begin(), r.section.end(), [](QChar c) { return c.isDigit(); }))
        return wrong("section");
    // A stop shows for one second to an hour; the whole video lasts at most 24 * 3600 = 86400
    // seconds.
    if (!number("hold", 1, 3600, &r.holdSeconds))
        return wrong("hold");
    if (!number("length", 1, 24 * 3600, &r.lengthSeconds))
        return wrong("length");
    // The range alone would let 45 through, so the two permitted rates are compared one by one.
    // The second test also covers the default when --fps is not given.
    if (!number("fps", 30, 60, &r.framesPerSecond) ||
        (r.framesPerSecond != 30 && r.framesPerSecond != 60))
        return wrong("fps");
    // The range is a first filter; what counts is the list of sizes the display panel offers. A
    // percentage inside 1 to 1000 that is not in Form1::displaySizes is refused.
    if (!number("size", 1, 1000, &r.panelPercent) ||
        std::find(Form1::displaySizes.begin(), Form1::displaySizes.end(), r.panelPercent) ==
            Form1::displaySizes.end())
        return wrong("size");
    // No branch sets the panel: both "panel" and a missing option leave `displays` at its default,
    // so that default has to stay the panel. The isSet test lets the missing option through while
    // --show= with nothing after it is refused.
    const QString shown = value("show");
    if (shown == QLatin1String("lcd"))
        r.displays = RenderRequest::Displays::Lcd;
    else if (shown == QLatin1String("both"))
        r.displays = RenderRequest::Displays::Both;
    else if (isSet("show") && shown != QLatin1String("panel"))
        return wrong("show");
    if (isSet("lcd-size")) {
        // Any size the window takes, two screens side by side too.
        const QStringList wh = value("lcd-size").split(u'x');
        // Both flags start false and are set only when there are exactly two parts. "1280x720"
        // splits into 1280 and 720; "1280" or "1280x720x2" gives an empty QSize with the flags
        // still false, and the test below refuses it.
        bool isWidth = false, isHeight = false;
        const QSize size =
            wh.size() == 2 ? QSize(wh[0].toInt(&isWidth), wh[1].toInt(&isHeight)) : QSize();
        // Width and height are each held to their own limits, and the limits themselves are
        // allowed. The proportion between the two is not checked.
        if (!isWidth || !isHeight || size.width() < RenderRequest::smallestLcd.width() ||
            size.height() < RenderRequest::smallestLcd.height() ||
            size.width() > RenderRequest::largestLcd.width() ||
            size.height() > RenderRequest::largestLcd.height())
            return wrong("lcd-size");
        r.lcdSize = size;
    }
    r.isKeyed = isSet("key");
    r.isLateNight = isSet("late-night");
    // The run is moved from here on, and a moved-from optional still reports that it holds a
    // value. Later code has to ask r.run, as the next test does, and not `run`.
    r.run = std::move(run);
    // A run's start was read with the run.
    if (!r.run) {
        // There are three outcomes: a time goes into the request, a wrong one ends with the
        // message startOption wrote, and a missing one leaves the start unset. The middle case
        // relies on `mistake` having been empty on entry.
        if (const std::optional<qint64> start = startOption(parser, language, mistake))
            r.setStart(*start);
        else if (!mistake->isEmpty())
            return std::nullopt;
    }
    return r;
}

// The run's options of --run; nullopt with `mistake` set when one is wrong.
std::optional<RunRequest> runRequest(const QCommandLineParser& parser, Language language,
                                     QString* out)
{
    const auto option = [](const char* name) { return QString::fromLatin1(name); };
    const QString run = option("run"), section = option("section"), mode = option("mode"),
                  trip = option("trip"), speed = option("speed"), track = option("track"),
                  live = option("live");
    // Mistakes are gathered in a local string that surely starts empty, since the tests further
    // down depend on that. The caller's string is written only on failure.
    QString mistake;
    RunRequest request;
    request.route = parser.value(run);
    if (parser.isSet(section))
        request.section = parser.value(section);
    request.trip = parser.value(trip);
    request.track = parser.value(track);
    request.live = parser.value(live);
    // Positions from a track or a receiver make gps the mode, and otherwise it is the timetable;
    // --mode then overrides this. So --track alone runs by gps, while --track with --mode
    // timetable sets the timetable here and is refused as a contradiction below. An unknown mode
    // name changes nothing here and is refused below as well.
    const bool positions = !request.track.isEmpty() || !request.live.isEmpty();
    request.mode = positions ? RunRequest::Mode::Gps : RunRequest::Mode::Timetable;
    const QString modeName = parser.value(mode);
    if (modeName == QStringLiteral("gps"))
        request.mode = RunRequest::Mode::Gps;
    else if (modeName == QStringLiteral("timetable"))
        request.mode = RunRequest::Mode::Timetable;
    bool ok = true;
    const bool fromTrack = !request.track.isEmpty();
    // "max" is stored as 0. With a track, 0 is accepted only when it was written as "max"; a typed
    // 0 or a negative factor is refused. Without a track, a receiver's run included, the speed has
    // to be one of RunRequest::timetableSpeeds, so 3 is refused there but accepted for a track.
    if (parser.isSet(speed)) {
        const QString value = parser.value(speed);
        request.speed = value == QStringLiteral("max") ? 0 : value.toDouble(&ok);
        if (!fromTrack &&
            std::find(RunRequest::timetableSpeeds.begin(), RunRequest::timetableSpeeds.end(),
                      request.speed) == RunRequest::timetableSpeeds.end())
            ok = false;
        if (fromTrack && value != QStringLiteral("max") && request.speed <= 0)
            ok = false;
    }
    // Only the first mistake is told. The unknown mode name comes before the tests that compare
    // the mode with the positions, because request.mode still holds the derived mode in that case
    // and those messages would mislead.
    if (request.route.isEmpty())
        mistake = text(language, QStringLiteral("--run には系統番号が要ります。"),
                       QStringLiteral("--run needs a route number."));
    else if (!modeName.isEmpty() && modeName != QStringLiteral("gps") &&
             modeName != QStringLiteral("timetable"))
        mistake = text(language, QStringLiteral("--mode は timetable か gps です: %1"),
                       QStringLiteral("--mode is timetable or gps: %1"))
                      .arg(modeName);
    else if (!ok)
        mistake = text(language,
                       fromTrack ? QStringLiteral("--speed は正の倍率か max です: %1")
                                 : QStringLiteral("--speed は 1, 2, 5, 10, 60 のどれかです: %1"),
                       fromTrack ? QStringLiteral("--speed is a positive factor or max: %1")
                                 : QStringLiteral("--speed is one of 1, 2, 5, 10, 60: %1"))
                      .arg(parser.value(speed));
    else if (fromTrack && !request.live.isEmpty())
        mistake = text(language, QStringLiteral("--track と --live はどちらか一つです。"),
                       QStringLiteral("Give --track or --live, not both."));
    else if (request.mode == RunRequest::Mode::Gps && !positions)
        mistake = text(language, QStringLiteral("gps で走るには --track か --live が要ります。"),
                       QStringLiteral("The gps mode needs --track or --live."));
    else if (request.mode == RunRequest::Mode::Timetable && positions)
        mistake = text(language, QStringLiteral("--track と --live は gps で走るときのものです。"),
                       QStringLiteral("--track and --live are for the gps mode."));
    // The start is read last, and only while nothing else is wrong, so that its message cannot
    // replace an earlier one. A missing --start leaves request.start empty, which is no mistake.
    if (mistake.isEmpty())
        request.start = startOption(parser, language, &mistake);
    if (!mistake.isEmpty()) {
        *out = mistake;
        return std::nullopt;
    }
    return request;
}

} // namespace

CommandLine::Language commandLineLanguage(const QLocale& locale)
{
    return cli::languageOf(locale);
}

// True for whatever cli::requestOf does not class as a plain run. parseCommandLine finds help and
// version through its own parser instead, so a new spelling of either has to be known in both
// places.
bool asksHelpOrVersion(const QStringList& arguments)
{
    return cli::requestOf(arguments) != cli::Request::Run;
}

// The result is one of three kinds: an exit with a text, for help, version or a mistake; a
// request, with `render` or `run` filled but not both; or neither, for a plain start. A recording
// path can accompany the last two, except with a render.
CommandLine parseCommandLine(const QStringList& arguments, Language language)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("file"));
    parser.addOptions({help, version, record});
    // The value name is what makes the parser demand a value after the option, so --key and
    // --late-night, created without one, are plain flags. The description stays empty because
    // helpText supplies the help.
    const auto valued = [](const char* name) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    };
    const QCommandLineOption render = valued("render"), route = valued("route"),
                             section = valued("section"), hold = valued("hold"),
                             length = valued("length"), fps = valued("fps"), show = valued("show"),
                             size = valued("size"), lcdSize = valued("lcd-size"),
                             start = valued("start");
    const QCommandLineOption key(QStringLiteral("key")), lateNight(QStringLiteral("late-night"));
    parser.addOptions(
        {render, route, section, hold, length, fps, show, size, lcdSize, start, key, lateNight});
    // A run shares --section and --start with a render.
    const QCommandLineOption run = valued("run"), mode = valued("mode"), trip = valued("trip"),
                             speed = valued("speed"), track = valued("track"),
                             live = valued("live");
    parser.addOptions({run, mode, trip, speed, track, live});
    // parse() reports failure by its result, where process() would print its own message and end
    // the program. That leaves the wording, the language and the exit code to this function.
    const bool isParsed = parser.parse(arguments);
    const QString program = arguments.isEmpty() ? QStringLiteral("minatoboard")
                                                : QFileInfo(arguments.first()).fileName();

    CommandLine result;
    // Tested before any mistake, and without looking at isParsed, so --help beside an unknown
    // option still shows the help. When both are given, help goes before version.
    if (parser.isSet(help) || parser.isSet(version)) {
        result.isExit = true;
        result.text = parser.isSet(help)
                          ? helpText(program, language)
                          : cli::versionText(QStringLiteral("minatoboard"), language);
        return result;
    }
    QString mistake;
    // Unknown names also make the parse fail, so they are sorted out first; a failed parse without
    // them is taken to be an option lacking its value. The option concerned is then known only
    // from the parser's error text.
    if (!parser.unknownOptionNames().isEmpty())
        mistake = text(language, QStringLiteral("知らないオプションです: %1"),
                       QStringLiteral("Unknown option: %1"))
                      .arg(parser.unknownOptionNames().first());
    else if (!isParsed)
        mistake = parser.errorText().contains(QStringLiteral("record"))
                      ? text(language, QStringLiteral("--record にはファイル名が要ります。"),
                             QStringLiteral("--record needs a file name."))
                      : text(language, QStringLiteral("オプションに値が要ります: %1"),
                             QStringLiteral("An option needs a value: %1"))
                            .arg(parser.errorText());
    else if (!parser.positionalArguments().isEmpty())
        mistake = text(language, QStringLiteral("余分な引数です: %1"),
                       QStringLiteral("Unexpected argument: %1"))
                      .arg(parser.positionalArguments().first());
    else if (parser.isSet(record) && parser.value(record).isEmpty())
        mistake = text(language, QStringLiteral("--record にはファイル名が要ります。"),
                       QStringLiteral("--record needs a file name."));
    else if (parser.isSet(render) && parser.isSet(record))
        // The ride's sound goes into the video itself.
        mistake = text(language, QStringLiteral("--record と --render は一緒に使えません。"),
                       QStringLiteral("--record and --render do not go together."));
    else if (parser.isSet(render) && parser.isSet(run)) {
        // The render is read only when the run was sound. Otherwise runRequest's message is
        // already in `mistake`, and renderRequest needs that string empty on entry.
        if (std::optional<RunRequest> asked = runRequest(parser, language, &mistake))
            result.render = renderRequest(parser, language, std::move(asked), &mistake);
    } else if (parser.isSet(render))
        result.render = renderRequest(parser, language, std::nullopt, &mistake);
    else if (parser.isSet(run))
        result.run = runRequest(parser, language, &mistake);
    // Looks for options that have nothing to act on. --start 8:00 by itself is refused, because
    // the shared options join the list when there is no --run; with --run 12 it passes, but --hold
    // 5 beside it is still refused.
    if (mistake.isEmpty() && !parser.isSet(render)) {
        // What only a render or only a run takes; --section and --start go with either.
        const QList<const QCommandLineOption*> renderOnly{
            &route, &hold, &length, &fps, &show, &size, &lcdSize, &key, &lateNight};
        // These lists point at the option objects above, which outlive them, so a message can take
        // the option's name from the object itself.
        const QList<const QCommandLineOption*> shared{&section, &start};
        const QList<const QCommandLineOption*> runOnly{&mode, &trip, &speed, &track, &live};
        for (const QCommandLineOption* o :
             renderOnly + (parser.isSet(run) ? QList<const QCommandLineOption*>() : shared))
            if (parser.isSet(*o)) {
                mistake = text(language, QStringLiteral("--%1 は --render と一緒に使います。"),
                               QStringLiteral("--%1 goes with --render."))
                              .arg(o->names().first());
                break;
            }
        // Skipped when the loop above found something, which keeps its message from being
        // overwritten.
        if (mistake.isEmpty() && !parser.isSet(run))
            for (const QCommandLineOption* o : runOnly)
                if (parser.isSet(*o)) {
                    mistake = text(language, QStringLiteral("--%1 は --run と使います。"),
                                   QStringLiteral("--%1 goes with --run."))
                                  .arg(o->names().first());
                    break;
                }
    }
    if (!mistake.isEmpty()) {
        // A request can already be filled when the mistake turns up: --run 12 --hold 5 stores the
        // run first and finds --hold afterwards. Clearing both keeps an exit from carrying a ride
        // to start.
        result.run.reset();
        result.render.reset();
        result.isExit = true;
        result.exitCode = 1;
        // The program's name is put into the second sentence alone, before the two are joined. A
        // typed value containing %1 that is quoted in the mistake therefore stays as it was typed.
        result.text = mistake + u'\n' +
                      text(language, QStringLiteral("使い方は %1 --help で表示します。\n"),
                           QStringLiteral("Run %1 --help for the usage.\n"))
                          .arg(program);
        return result;
    }
    // Empty when --record was not given. An empty value typed by the user was refused above, so an
    // empty path here can only mean no recording.
    result.recordPath = parser.value(record);
    return result;
}

// Gives back an empty string when the recording began, and also when there is no sound engine to
// record from. Otherwise the result is a message in Japanese; stderr gets the same news in
// `language`.
QString startRecording(const QString& path, Language language,
                       std::function<void(const QString& message)> onStop)
{
    sound::SoundEngine* engine = sound::soundEngine();
    if (!engine)
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    // The text is converted to the system's 8-bit encoding for the terminal. The temporary byte
    // array lives until the end of the statement, so the pointer stays valid for fputs.
    const auto say = [](const QString& line) {
        std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
    };
    // Captures copies, not references, because the engine may call this long after startRecording
    // has returned. onStop is moved in, so the parameter must not be used below this point.
    const auto onEnd = [=, onStop = std::move(onStop)](const sound::Recorder::End& end) {
        const bool isFull = end.kind == sound::Recorder::End::Full;
        const QString seconds = QString::number(end.seconds, 'f', 2);
        // The three values go in with one arg() call, which replaces the markers in a single pass.
        // With chained calls, a %2 inside the file's name would be filled in by mistake.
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
        // The caller's message is in Japanese whatever `language` is, so it takes end.reason,
        // while the line on stderr may take end.localReason.
        if (onStop)
            onStop(QStringLiteral("録音ファイル「%1」への録音が止まりました（%2）。それまでの "
                                  "%3 秒は保存されています。")
                       .arg(shown,
                            isFull ? QStringLiteral("WAV ファイルの大きさの上限です") : end.reason,
                            seconds));
    };
    // A value here is an error; an empty result means the recording is running and onEnd will tell
    // of its end.
    const auto error = engine->record(path, onEnd);
    if (!error)
        return {};
    // Takes the language as a parameter because the reason is needed twice: in the terminal's
    // language for stderr, and in Japanese for the caller. The first two kinds have fixed
    // wordings; CannotWrite leaves the switch and uses the reason that came with the error.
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
