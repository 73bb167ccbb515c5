#include <app/application.h>

#include <app/frmctl.h>
#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <reslib/desktopresourcelibrary.h>
#include <sound/playsnd.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/digitpreview.h>
#include <widgets/fonts.h>
#include <widgets/messagebox.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

Application::Application() : m_translator(std::make_unique<QTranslator>())
{
    // Standard buttons read はい, いいえ, OK, キャンセル for our users.
    if (m_translator->load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    fonts::installSubstitutions();
    reslib::install(std::make_unique<DesktopResourceLibrary>(&renderDigitPreview));
    QApplication::setWindowIcon(Form1::panelIcon());
    m_form1 = std::make_unique<Form1>();
}

Application::~Application() = default;

frmOption& Application::options()
{
    if (!m_options)
        m_options = std::make_unique<frmOption>(
            *m_form1, [this]() -> BacklightPanel& { return controlPanel(); });
    return *m_options;
}

frmCtl& Application::controlPanel()
{
    if (!m_ctl) {
        m_ctl = std::make_unique<frmCtl>(*m_form1, options());
        connect(m_ctl.get(), &frmCtl::closeRequested, this, &Application::confirmShutdown);
        options().setTicketPreviewHooks(
            [this]() { return m_ctl->Combo1; },
            [this](const QSize& size) { m_ctl->picSeirikenPrev->resize(size); });
        m_form1->controlPanelEnabler = [this](bool enabled) { m_ctl->setEnabled(enabled); };
    }
    return *m_ctl;
}

void Application::start()
{
    m_form1->ResetAllDegits();
    InitDefaults();

    frmCtl& ctl = controlPanel();
    ctl.show();
    ctl.raise();

    m_form1->move(0, 0);
    // The window manager adds the frame only once the window is mapped, so the
    // corner placement waits for the first turn of the event loop.
    QTimer::singleShot(0, this, &Application::placeControlPanel);

    m_form1->applyRoundedOutline();
    m_form1->update();
    m_form1->show();
}

void Application::placeControlPanel()
{
    frmCtl& ctl = controlPanel();
    const QScreen* screen = ctl.screen() ? ctl.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    const QSize outer = ctl.frameGeometry().size();
    const QPoint frameOffset = ctl.pos() - ctl.frameGeometry().topLeft();
    ctl.move(whole.right() + 1 - outer.width() + frameOffset.x(),
             whole.bottom() + 1 - outer.height() + frameOffset.y());
}

void Application::InitDefaults()
{
    frmOption& dialog = options();
    dialog.page1.Check1->setChecked(true);
    dialog.page1.Command5[0]->setColor(0x008000);
    dialog.page1.Command5[1]->setColor(0x00C000);
    dialog.page1.Command5[2]->setColor(0x00C000);

    m_form1->setBackgroundPicture(m_form1->imgRes[0]);
    m_form1->imgRes[1] = m_form1->imgRes[0];
    m_form1->imgRes[2] = m_form1->imgRes[0];

    dialog.SetProp();
}

void Application::confirmShutdown()
{
    const auto answer = msgbox::show(
        &controlPanel(), QStringLiteral("ミナトボードを終了しますか？"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QStringLiteral("ミナトボードの終了確認"));
    if (answer != QMessageBox::Yes)
        return;
    m_form1->ChimeiCtl->SetChimei(QString());
    CloseSnd();
    m_form1->hide();
    controlPanel().hide();
    QCoreApplication::exit(0);
}
