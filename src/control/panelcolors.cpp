/*
 * Recolours widgets by changing a copy of their current palette and setting it back, so roles not
 * named here keep their colours.
 */
#include <control/panelcolors.h>

#include <reslib/wincolorqt.h>

#include <QPalette>
#include <QWidget>

namespace panelcolors {

void setTextColor(QWidget* w, WinColor text)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(group, role, toQColor(text));
    }
    w->setPalette(p);
}

void setColors(QWidget* w, WinColor background, std::optional<WinColor> text)
{
    QPalette p = w->palette();
    // Without a colour group the call covers all groups, so a disabled control has this background
    // too.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, toQColor(background));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    // Comes after setPalette, because setTextColor starts from the widget's palette and would
    // otherwise lose its change to the older copy.
    if (text)
        setTextColor(w, *text);
}

void setSurface(QWidget* w, WinColor background, std::optional<WinColor> text)
{
    QPalette p = w->palette();
    // Button and Base stay untouched, since children inherit the palette.
    p.setColor(QPalette::Window, toQColor(background));
    if (text) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::WindowText, toQColor(*text));
    }
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace panelcolors
