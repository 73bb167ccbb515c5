/*
 * Turns keypad indexes into edits of two digit strings: the last of keys 10 and 11 pressed decides
 * which string later digits extend.
 */
#include <fare/keypadentry.h>

KeypadEntry::Effect KeypadEntry::press(int index)
{
    if (index >= 0 && index <= 9) {
        const bool toRoute = m_keyTarget == -1;
        QString& target = toRoute ? m_routeText : m_sectionText;
        // With 12345 entered as the route, a sixth digit leaves the text unchanged.
        if (target.size() >= (toRoute ? routeMaxLength : sectionMaxLength))
            return Effect::None;
        target += QChar(char16_t(u'0' + index));
        return toRoute ? Effect::RouteChanged : Effect::SectionChanged;
    }
    if (index == routeKey) {
        m_keyTarget = -1;
        m_routeText.clear();
        return Effect::RouteChanged;
    }
    if (index == sectionKey) {
        m_keyTarget = 0;
        m_sectionText.clear();
        return Effect::SectionChanged;
    }
    return Effect::None;
}
