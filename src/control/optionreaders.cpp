/*
 * Turns option records into the settings structs and date sources that the control panel acts on.
 * Each function works from the one record it is given and keeps nothing between calls, so they can
 * be called in any order and again whenever the options change.
 */
#include <control/optionreaders.h>

#include <QtGlobal>

namespace optionreaders {

InfoNumberSettings infoNumbers(const OptDegit& degit)
{
    InfoNumberSettings info;
    info.stopOn = degit.InfoStopOn != 0;
    // The window and column indexes are passed on unchecked, so the -1 of a list without a
    // selection reaches the user of the struct.
    info.stopWindowIndex = degit.InfoStopKoma;
    info.zeroBase = degit.InfoZeroBase != 0;
    info.seiriOn = degit.InfoSeiriOn != 0;
    info.seiriWindowIndex = degit.InfoSeiriKoma;
    info.routeOn = degit.InfoRouteOn != 0;
    info.routeWindowIndex = degit.InfoRouteKoma;
    info.colOn = degit.InfoColOn != 0;
    info.colWindowIndex = degit.InfoColKoma;
    info.colIndex = degit.InfoColNo;
    return info;
}

StepSoundSettings stepSound(const OptSound& sound)
{
    StepSoundSettings settings;
    settings.always = sound.StepSndAlways != 0;
    settings.alwaysFile = sound.SndStep;
    settings.columnIndex = sound.StepSndCol;
    // The order counts: SndStep1 lands at index 0, SndStep3 at index 2.
    settings.byValueFiles = {sound.SndStep1, sound.SndStep2, sound.SndStep3};
    return settings;
}

PreSoundSettings preSound(const OptSound& sound)
{
    PreSoundSettings settings;
    settings.PreSndAlways = sound.PreSndAlways != 0;
    settings.PreSndSync = sound.PreSndSync != 0;
    settings.SndPre = sound.SndPre;
    settings.SndPre1 = sound.SndPre1;
    settings.SndPre2 = sound.SndPre2;
    settings.SndPre3 = sound.SndPre3;
    return settings;
}

ticketdate::Source ticketDateSource(const OptSeiriPrev& seiriPrev)
{
    // Tested first, so DatePrint wins when both values are set.
    if (seiriPrev.DatePrint != 0)
        return ticketdate::Source::PrintDate;
    if (seiriPrev.DateRouteSet != 0)
        return ticketdate::Source::RouteSetDate;
    return ticketdate::Source::Fixed;
}

ticketdate::Source routeSetDateSource(const OptSeiriPrev& seiriPrev)
{
    // With no button selected this gives PrintDate, whereas ticketDateSource gives Fixed.
    return seiriPrev.DateFixed != 0 ? ticketdate::Source::Fixed : ticketdate::Source::PrintDate;
}

BacklightOptions backlightPicture(const OptPanel& panel, int state)
{
    struct Choice {
        WinColor color;
        qint16 user;
        const QString& file;
    };
    const Choice choices[3] = {{panel.SeiriColorOff, panel.PanelOffUser, panel.PanelFileOff},
                               {panel.SeiriColorOn1, panel.PanelOn1User, panel.PanelFileOn1},
                               {panel.SeiriColorOn2, panel.PanelOn2User, panel.PanelFileOn2}};
    // The bound keeps the index inside the table: -1 picks the OFF entry, 7 the ON2 entry.
    const Choice& choice = choices[qBound(0, state, 2)];
    return {choice.color, panel.PanelIndiv != 0 && choice.user != 0, choice.file};
}

} // namespace optionreaders
