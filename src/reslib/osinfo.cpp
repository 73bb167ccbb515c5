/*
 * Names the running system through QSysInfo, with the kernel type as fallback.
 */
#include <reslib/osinfo.h>

#include <QSysInfo>

namespace osinfo {

QString systemName()
{
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        name = QSysInfo::kernelType();
    return name;
}

} // namespace osinfo
