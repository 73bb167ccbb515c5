#pragma once

#include <fare/farelimits.h>
#include <panel/seirinumlabel.h>

#include <QPointer>

#include <array>

class ChimeiCtl_C2;
class M_DegitEm;
class QTimer;

// The parts of the display panel that the control panel and the options
// dialog draw into, handed to them by whoever creates the windows, so that
// neither needs the panel window itself. Index 0 of each array exists,
// hidden, and is never written.
struct PanelParts {
    std::array<M_DegitEm*, farelimits::fareWindows + 1> Degit{};
    std::array<QPointer<SeiriNumLabel>, farelimits::fareWindows + 1> lblSeiriNum{};
    ChimeiCtl_C2* ChimeiCtl = nullptr;
    std::array<M_DegitEm*, 2> TimeDegit{};
    // The clock's timer.
    QTimer* Timer1 = nullptr;
};
