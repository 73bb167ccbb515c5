#include <widgets/marqueestate.h>

bool MarqueeState::advance(double pixels)
{
    if (m_pausing)
        return false;
    m_position -= pixels;
    // Compared in single precision, as the strip's position is kept.
    if (float(m_position) + float(m_stripWidth) <= -float(m_windowWidth)) {
        m_position = 0;
        m_pausing = true;
        return true;
    }
    return false;
}
