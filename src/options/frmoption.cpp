#include <options/frmoption.h>

#include <options/backlightpanel.h>
#include <panel/form1.h>

#include <utility>

frmOption::frmOption(Form1&, std::function<BacklightPanel&()>, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("オプション"));
}

frmOption::~frmOption() = default;

void frmOption::GetOptionInfo() {}

void frmOption::SetOptionInfo() {}

void frmOption::SetProp() {}

qint32 frmOption::SetPlgin(const QString&)
{
    return 0;
}
