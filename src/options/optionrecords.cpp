/*
 * Works out option records by plain value rules, with no dialog or other shared state involved.
 * One function builds the starting record and the other merges a loaded record over an earlier
 * one, passing numbers and texts through small helpers that limit them to what a control can hold.
 * Colours and the fixed date pass through unchanged. Option buttons are the one place where the
 * earlier record affects the result, so records must be settled in the order they arrive. Settling
 * a result over itself changes nothing.
 */
#include <options/optionrecords.h>

#include <fare/farelimits.h>
#include <options/optiontexts.h>

#include <initializer_list>
#include <utility>

namespace optionrecords {

namespace {

// A line edit keeps no more than this many characters.
constexpr qsizetype lineEditLength = 32767;

// A loaded -1 becomes 2, not 1, although -1 is the value that marks a selected option button.
qint16 check(qint16 value)
{
    return value == 0 || value == 1 ? value : qint16(2);
}

// With a length of 6, values 0 to 5 pass, while 6 and -3 both become -1, the value for no entry
// chosen.
qint16 list(qint16 value, qsizetype length)
{
    return value >= 0 && value < length ? value : qint16(-1);
}

QString line(const QString& text)
{
    // A shorter text comes back whole; the limit counts UTF-16 units, as QString does.
    return text.left(lineEditLength);
}

// One group of option buttons, its members in the order the dialog sets
// them: a button set to anything but 0 is selected and unselects the others;
// a selected button cannot be unselected by setting it to 0.
void group(std::initializer_list<std::pair<qint16*, qint16>> members)
{
    // The fields still hold the earlier selection here, so it must be read before the last loop
    // overwrites them. If nothing was selected and nothing is loaded, this stays null and every
    // field ends as 0.
    qint16* selected = nullptr;
    for (const auto& [field, loaded] : members)
        if (*field != 0)
            selected = field;
    // Earlier {-1, 0} with loaded {0, 0} stays {-1, 0}; loaded {1, 1} gives {0, -1}, because the
    // later member replaces the earlier one.
    for (const auto& [field, loaded] : members)
        if (loaded != 0)
            selected = field;
    // Comparing addresses leaves at most one member at -1, and turns any other nonzero loaded
    // value into -1.
    for (const auto& [field, loaded] : members)
        *field = field == selected ? qint16(-1) : qint16(0);
}

} // namespace

OptionInfo fresh(const QDate& today)
{
    // Fields not named below keep the values OptionInfo itself starts with.
    OptionInfo info;
    OptPanel& panel = info.panel;
    panel.SeiriAutoDisp = 1;
    panel.SeiriColorOff = ticketLabelColours[0];
    panel.SeiriColorOn1 = ticketLabelColours[1];
    panel.SeiriColorOn2 = ticketLabelColours[2];
    // For option buttons -1 means selected. Each group gets one selected member here, which
    // settled falls back on when a loaded group is all 0.
    panel.PanelAuto = -1;
    panel.PanelOffBuiltIn = -1;
    panel.PanelOn1BuiltIn = -1;
    panel.PanelOn2BuiltIn = -1;

    OptDegit& degit = info.degit;
    degit.BackColor = 0x808080;
    degit.BaseForeColor = 0x969696;
    degit.DegitForeColor = 0x72D2F8;

    OptChimei& chimei = info.chimei;
    chimei.BackColor = 0x808080;
    chimei.ForeColor = 0x00FFFF;
    // In a list field -1 means no entry is chosen, unlike the -1 of the option buttons.
    chimei.FontMode = -1;
    chimei.TsugiwaMode = -1;
    chimei.TsugiwaColor = 0x00FFFF;
    chimei.TsugiwaFontMode = -1;

    OptSound& sound = info.sound;
    sound.StepSndAlways = -1;
    sound.StepSndAsync = -1;
    sound.PreSndAlways = -1;
    sound.PreSndSync = -1;

    OptSeiriPrev& prev = info.seiriPrev;
    prev.DatePrint = -1;
    // Stored as text, so the date does not move on if the run passes midnight.
    prev.FixedDate = optiontexts::dateText(today.year(), today.month(), today.day());
    return info;
}

OptionInfo settled(const OptionInfo& before, const OptionInfo& loaded)
{
    // Starting from the earlier record gives group the previous selection to fall back on;
    // starting from an empty one would lose it.
    OptionInfo info = before;
    info.dataPath.FareDataDir = line(loaded.dataPath.FareDataDir);
    info.dataPath.TapeDataDir = line(loaded.dataPath.TapeDataDir);

    const OptPanel& lp = loaded.panel;
    OptPanel& panel = info.panel;
    panel.SeiriAutoDisp = check(lp.SeiriAutoDisp);
    panel.SeiriColorOff = lp.SeiriColorOff;
    panel.SeiriColorOn1 = lp.SeiriColorOn1;
    panel.SeiriColorOn2 = lp.SeiriColorOn2;
    // The bound is the size of the item list itself, so the accepted range follows when entries
    // are added or removed.
    panel.SeiriStyle = list(lp.SeiriStyle, optiontexts::seiriStyleItems().size());
    panel.SeiriZero = check(lp.SeiriZero);
    group({{&panel.PanelAuto, lp.PanelAuto}, {&panel.PanelIndiv, lp.PanelIndiv}});
    group({{&panel.PanelOffBuiltIn, lp.PanelOffBuiltIn}, {&panel.PanelOffUser, lp.PanelOffUser}});
    group({{&panel.PanelOn1BuiltIn, lp.PanelOn1BuiltIn}, {&panel.PanelOn1User, lp.PanelOn1User}});
    group({{&panel.PanelOn2BuiltIn, lp.PanelOn2BuiltIn}, {&panel.PanelOn2User, lp.PanelOn2User}});
    panel.PanelFileOff = line(lp.PanelFileOff);
    panel.PanelFileOn1 = line(lp.PanelFileOn1);
    panel.PanelFileOn2 = line(lp.PanelFileOn2);

    const OptDegit& ld = loaded.degit;
    OptDegit& degit = info.degit;
    const qsizetype windows = farelimits::fareWindows;
    const qsizetype columns = farelimits::columns;
    degit.BackColor = ld.BackColor;
    degit.BaseForeColor = ld.BaseForeColor;
    degit.DegitForeColor = ld.DegitForeColor;
    degit.InfoStopOn = check(ld.InfoStopOn);
    degit.InfoStopKoma = list(ld.InfoStopKoma, windows);
    degit.InfoZeroBase = check(ld.InfoZeroBase);
    degit.InfoSeiriOn = check(ld.InfoSeiriOn);
    degit.InfoSeiriKoma = list(ld.InfoSeiriKoma, windows);
    degit.InfoRouteOn = check(ld.InfoRouteOn);
    degit.InfoRouteKoma = list(ld.InfoRouteKoma, windows);
    degit.InfoColOn = check(ld.InfoColOn);
    // This list counts columns, while the Koma lists around it count fare windows; swapping the
    // bounds would accept or reject the wrong indexes.
    degit.InfoColNo = list(ld.InfoColNo, columns);
    degit.InfoColKoma = list(ld.InfoColKoma, windows);

    const OptChimei& lc = loaded.chimei;
    OptChimei& chimei = info.chimei;
    chimei.BackColor = lc.BackColor;
    chimei.ForeColor = lc.ForeColor;
    chimei.FontMode = list(lc.FontMode, optiontexts::nameFontItems().size());
    chimei.FontBold = check(lc.FontBold);
    chimei.TsugiwaMode = list(lc.TsugiwaMode, optiontexts::prefixItems().size());
    chimei.TsugiwaColor = lc.TsugiwaColor;
    chimei.TsugiwaFontMode = list(lc.TsugiwaFontMode, optiontexts::prefixFontItems().size());
    chimei.TsugiwaBold = check(lc.TsugiwaBold);

    const OptSound& ls = loaded.sound;
    OptSound& sound = info.sound;
    sound.SndRouteSet = line(ls.SndRouteSet);
    sound.SndReset = line(ls.SndReset);
    // The sync pair and the always pair are separate groups, so choosing in one never clears the
    // other.
    group({{&sound.StepSndSync, ls.StepSndSync}, {&sound.StepSndAsync, ls.StepSndAsync}});
    group({{&sound.StepSndAlways, ls.StepSndAlways}, {&sound.StepSndByCol, ls.StepSndByCol}});
    sound.SndStep = line(ls.SndStep);
    sound.StepSndCol = list(ls.StepSndCol, columns);
    sound.SndStep1 = line(ls.SndStep1);
    sound.SndStep2 = line(ls.SndStep2);
    sound.SndStep3 = line(ls.SndStep3);
    group({{&sound.PreSndSync, ls.PreSndSync}, {&sound.PreSndAsync, ls.PreSndAsync}});
    group({{&sound.PreSndAlways, ls.PreSndAlways}, {&sound.PreSndByFlag, ls.PreSndByFlag}});
    sound.SndPre = line(ls.SndPre);
    sound.SndPre1 = line(ls.SndPre1);
    sound.SndPre2 = line(ls.SndPre2);
    sound.SndPre3 = line(ls.SndPre3);

    const OptSeiriPrev& lv = loaded.seiriPrev;
    OptSeiriPrev& prev = info.seiriPrev;
    prev.UseSeiriPrev = check(lv.UseSeiriPrev);
    prev.SeiriPlgDir = line(lv.SeiriPlgDir);
    // Loaded {-1, 0, -1} selects DateFixed alone, since it comes last.
    group({{&prev.DatePrint, lv.DatePrint},
           {&prev.DateRouteSet, lv.DateRouteSet},
           {&prev.DateFixed, lv.DateFixed}});
    prev.FixedDate = lv.FixedDate;
    return info;
}

} // namespace optionrecords
