#pragma once

#include <QObject>

#include <memory>

class Form1;
class frmCtl;
class frmOption;
class QTranslator;

// The program's spine: creates the three windows once, runs the start-up
// sequence in its fixed order, and the shutdown sequence when the control
// panel's close is confirmed.
class Application final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application();
    ~Application() override;

    void start();

    Form1& displayPanel() { return *m_form1; }
    frmOption& options();
    frmCtl& controlPanel();

private:
    void InitDefaults();
    void placeControlPanel();
    // Asks before ending; on Yes runs the shutdown steps in order.
    void confirmShutdown();

    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<frmOption> m_options;
    std::unique_ptr<frmCtl> m_ctl;
};
