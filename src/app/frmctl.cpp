#include <app/frmctl.h>

frmCtl::frmCtl(Form1& displayPanel, frmOption& options, QWidget* parent)
    : QWidget(parent), m_form1(displayPanel), m_options(options)
{
}

frmCtl::~frmCtl() = default;

qint16 frmCtl::selectedBacklight() const
{
    return 0;
}

void frmCtl::Option4_Click(qint16) {}
