/*
 * Copies the look chosen in the options into the parts of the display panel. The two functions
 * keep no state and do not depend on each other, so either can be called again to bring the panel
 * in line with changed options.
 */
#include <options/panellook.h>

#include <fare/farelimits.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>

namespace panellook {

void showTicketLabels(const PanelParts& panel, const OptionInfo& options)
{
    const bool shown = options.panel.SeiriAutoDisp != 0;
    // Label 0 is left as it is: the fare windows count from 1.
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        panel.lblSeiriNum[i]->setVisible(shown);
}

void applyColours(const PanelParts& panel, const OptionInfo& options, qint16 backlight)
{
    const OptPanel& labels = options.panel;
    const WinColor ticketColor = backlight == 0   ? labels.SeiriColorOff
                                 : backlight == 1 ? labels.SeiriColorOn1
                                 : backlight == 2 ? labels.SeiriColorOn2
                                                  : WinColor(0);
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        panel.lblSeiriNum[i]->setForeColor(ticketColor);

    const OptDegit& degit = options.degit;
    const auto colourDigit = [&degit](M_DegitEm* digit) {
        digit->setBackColor(degit.BackColor);
        digit->setBaseForeColor(degit.BaseForeColor);
        digit->setDegitForeColor(degit.DegitForeColor);
    };
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        colourDigit(panel.Degit[i]);
    colourDigit(panel.TimeDegit[0]);
    colourDigit(panel.TimeDegit[1]);

    const OptChimei& look = options.chimei;
    ChimeiCtl_C2& name = *panel.ChimeiCtl;
    name.setBackColor(look.BackColor);
    name.setForeColor(look.ForeColor);
    name.setFontMode(look.FontMode);
    // Only the value 1 means bold; any other number, 2 or -1 included, reads as not bold, while
    // SeiriAutoDisp counts every non-zero value as on.
    name.setFontBold(look.FontBold == 1);
    name.setTsugiwaMode(look.TsugiwaMode);
    name.setTsugiwaColor(look.TsugiwaColor);
    name.setTsugiwaFontMode(look.TsugiwaFontMode);
    name.setTsugiwaBold(look.TsugiwaBold == 1);
}

} // namespace panellook
