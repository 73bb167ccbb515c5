#include <app/application.h>

#include <app/frmctl.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <widgets/fonts.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

Application::Application() : m_translator(std::make_unique<QTranslator>())
{
    QApplication::setApplicationDisplayName(QStringLiteral("ミナトボードRir4"));
    if (m_translator->load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    fonts::installSubstitutions();
    m_form1 = std::make_unique<Form1>();
}

Application::~Application() = default;

frmOption& Application::options()
{
    if (!m_options)
        m_options = std::make_unique<frmOption>(*m_form1, [this]() -> BacklightPanel& {
            return controlPanel();
        });
    return *m_options;
}

frmCtl& Application::controlPanel()
{
    if (!m_ctl)
        m_ctl = std::make_unique<frmCtl>(*m_form1, options());
    return *m_ctl;
}

void Application::start()
{
    m_form1->ResetAllDegits();
    InitDefaults();
    m_form1->move(0, 0);
    m_form1->applyRoundedOutline();
    m_form1->update();
    m_form1->show();
}

void Application::InitDefaults()
{
    options();
}

void Application::shutdown() {}
