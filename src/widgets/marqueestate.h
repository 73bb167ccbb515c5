#pragma once

#include <QtGlobal>

// A long stop name moving right to left across the window, pass after pass.
// Each pass starts at left 0 after a pause, moves Speed ÷ 200 pixels per step
// and ends once the strip has left the window and a further window width of
// blank has gone by.
class MarqueeState {
public:
    MarqueeState() = default;
    MarqueeState(qint32 stripWidth, qint32 windowWidth)
        : m_stripWidth(stripWidth), m_windowWidth(windowWidth)
    {
    }

    // The strip's left edge, in pixels: 0 or less.
    double position() const { return m_position; }
    qint32 stripWidth() const { return m_stripWidth; }
    qint32 windowWidth() const { return m_windowWidth; }

    // True from the start of a scroll and after each pass, until endPause().
    bool isPausing() const { return m_pausing; }
    void endPause() { m_pausing = false; }

    // One step of `speed` ÷ 200 pixels. Returns true when it ended the pass:
    // the strip is back at 0 and pausing. Does nothing while pausing.
    bool step(qint16 speed) { return advance(speed / 200.0); }
    // Moves the strip `pixels` to the left in one go, with the same end of pass.
    bool advance(double pixels);

private:
    qint32 m_stripWidth = 0;
    qint32 m_windowWidth = 0;
    double m_position = 0;
    bool m_pausing = true;
};
