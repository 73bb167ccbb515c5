#include <editor/editorwindow.h>
#include <reslib/desktopresourcelibrary.h>
#include <widgets/fonts.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("minatoboard-editor"));
    fonts::installSubstitutions();
    reslib::install(std::make_unique<DesktopResourceLibrary>());
    // Qt's own buttons and dialogs in Japanese.
    QTranslator qtTranslations;
    if (qtTranslations.load(QStringLiteral("qtbase_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    EditorWindow window;
    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window.openRoute(arguments.at(1));
    return app.exec();
}
