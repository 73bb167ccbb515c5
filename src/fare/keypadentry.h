#pragma once

#include <QString>
#include <QtGlobal>

// The keypad's entry state: which display the digit keys fill and the two
// display texts. Keys 0 to 9 are digits, 10 "系統" and 11 "区間". The window
// plays the reset sound for every key, then calls press and shows the texts.
class KeypadEntry final {
public:
    static constexpr int routeKey = 10;
    static constexpr int sectionKey = 11;
    static constexpr qsizetype routeMaxLength = 5;
    static constexpr qsizetype sectionMaxLength = 3;

    enum class Effect { None, RouteChanged, SectionChanged };

    // -1: digits go to the route display; 0: to the section display (at start).
    qint16 KeyTarget() const { return m_keyTarget; }
    const QString& routeText() const { return m_routeText; }
    const QString& sectionText() const { return m_sectionText; }

    // A digit beyond 5 route or 3 section characters is refused (None); "系統"
    // and "区間" choose their display and empty it. Other indexes do nothing.
    Effect press(int index);

private:
    qint16 m_keyTarget = 0;
    QString m_routeText;
    QString m_sectionText;
};
