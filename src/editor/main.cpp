/*
 * Starts the route editor, or answers a help or version request and ends. The order in main()
 * matters: that answer comes before QApplication, and fonts, resources and translations are set up
 * before the window is built. A fare file named on the command line is opened once the window is
 * shown.
 */
#include <editor/editorwindow.h>
#include <reslib/desktopresourcelibrary.h>
#include <widgets/fonts.h>
#include <cli/helpversion.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace {

QString helpText(cli::Language language)
{
    return language == cli::Language::Japanese
               ? QStringLiteral(
                     "使い方: minatoboard-editor [オプション] [運賃データ.hy3]\n"
                     "ミナトボードの路線エディター: 系統の運賃データ（N.hy3）と放送データ\n"
                     "（Ntp.csv）を作成・編集します。運賃データを指定すると、それを開きます。\n"
                     "\n"
                     "オプション:\n"
                     "  -h, --help     この説明を表示して終わります。\n"
                     "  -v, --version  バージョンを表示して終わります。\n")
               : QStringLiteral(
                     "Usage: minatoboard-editor [options] [fare-data.hy3]\n"
                     "ミナトボード's route editor: makes and edits a route's fare data (N.hy3)\n"
                     "and announcements (Ntp.csv). Opens the fare data file when one is given.\n"
                     "\n"
                     "Options:\n"
                     "  -h, --help     Shows this help and ends.\n"
                     "  -v, --version  Shows the version and ends.\n");
}

} // namespace

// Locals are destroyed in reverse order: the window goes first, then the translator, then the
// application, which widgets need to the end. Keep them declared in this sequence.
int main(int argc, char* argv[])
{
    // Answered without a window system.
    if (const auto status =
            cli::answerHelpOrVersion(argc, argv, QStringLiteral("minatoboard-editor"), helpText))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("minatoboard-editor"));
    // The desktop matches the window to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(MINATO_APP_ID ".Editor"));
    fonts::installSubstitutions();
    reslib::install(std::make_unique<DesktopResourceLibrary>());
    // Qt's own buttons and dialogs in Japanese.
    QTranslator qtTranslations;
    // installTranslator() takes no ownership, so the translator has to live until exec() returns.
    // When the file cannot be loaded, Qt's own texts stay untranslated.
    if (qtTranslations.load(QStringLiteral("qtbase_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    EditorWindow window;
    window.show();
    QStringList arguments = QApplication::arguments().mid(1);
    // value(0) gives an empty string for an empty list. Dropping `--` lets `-- -5.hy3` open a file
    // whose name starts with a dash.
    if (arguments.value(0) == u"--")
        arguments.removeFirst();
    if (!arguments.isEmpty())
        window.openRoute(arguments.first());
    return app.exec();
}
