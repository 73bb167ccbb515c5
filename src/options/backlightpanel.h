#pragma once

#include <QtGlobal>

// What the options need of the control panel's backlight: which button is
// down, and re-applying a state as if the operator had pressed it.
class BacklightPanel {
public:
    virtual ~BacklightPanel() = default;
    // 0 if OFF is selected, else 1 if ON1 is selected, else 2.
    virtual qint16 selectedBacklight() const = 0;
    virtual void Option4_Click(qint16 index) = 0;
};
