/*
 * Holds the whole set of options as plain values, one record per page, gathered in OptionInfo.
 * Numbers and colours start at 0 and texts start empty, so a default-built record is fully defined
 * but has no option button selected; optionrecords::fresh() builds the starting set that does.
 * Equality compares raw numbers, so a button holding 1 differs from one holding -1 although both
 * count as selected. optionrecords::settled() brings such values to one form.
 */
#pragma once

#include <reslib/wincolor.h>

#include <QString>
#include <QtGlobal>

// The records of the six options pages, as the settings file stores them.
// Check boxes hold 0 or 1, option buttons -1 (selected) or 0, lists the
// selected index or -1.

struct OptDataPath {
    QString FareDataDir;
    QString TapeDataDir;

    friend bool operator==(const OptDataPath&, const OptDataPath&) = default;
};

struct OptPanel {
    qint16 SeiriAutoDisp = 0;
    WinColor SeiriColorOff = 0;
    WinColor SeiriColorOn1 = 0;
    WinColor SeiriColorOn2 = 0;
    qint16 SeiriStyle = 0;
    qint16 SeiriZero = 0;
    // PanelAuto and PanelIndiv exclude each other, as does each BuiltIn and User pair below;
    // settled() leaves at most one of each pair at -1.
    qint16 PanelAuto = 0;
    qint16 PanelIndiv = 0;
    qint16 PanelOffBuiltIn = 0;
    qint16 PanelOffUser = 0;
    qint16 PanelOn1BuiltIn = 0;
    qint16 PanelOn1User = 0;
    qint16 PanelOn2BuiltIn = 0;
    qint16 PanelOn2User = 0;
    QString PanelFileOff;
    QString PanelFileOn1;
    QString PanelFileOn2;

    friend bool operator==(const OptPanel&, const OptPanel&) = default;
};

struct OptDegit {
    WinColor BackColor = 0;
    WinColor BaseForeColor = 0;
    WinColor DegitForeColor = 0;
    qint16 InfoStopOn = 0;
    qint16 InfoStopKoma = 0;
    qint16 InfoZeroBase = 0;
    qint16 InfoSeiriOn = 0;
    qint16 InfoSeiriKoma = 0;
    qint16 InfoRouteOn = 0;
    qint16 InfoRouteKoma = 0;
    qint16 InfoColOn = 0;
    qint16 InfoColNo = 0;
    qint16 InfoColKoma = 0;

    friend bool operator==(const OptDegit&, const OptDegit&) = default;
};

struct OptChimei {
    WinColor BackColor = 0;
    WinColor ForeColor = 0;
    qint16 FontMode = 0;
    qint16 FontBold = 0;
    qint16 TsugiwaMode = 0;
    WinColor TsugiwaColor = 0;
    qint16 TsugiwaFontMode = 0;
    qint16 TsugiwaBold = 0;

    friend bool operator==(const OptChimei&, const OptChimei&) = default;
};

struct OptSound {
    QString SndRouteSet;
    QString SndReset;
    // Always/ByCol and Sync/Async are two independent groups, so one button of each can be
    // selected together.
    qint16 StepSndAlways = 0;
    qint16 StepSndByCol = 0;
    qint16 StepSndSync = 0;
    qint16 StepSndAsync = 0;
    QString SndStep;
    qint16 StepSndCol = 0;
    QString SndStep1;
    QString SndStep2;
    QString SndStep3;
    qint16 PreSndAlways = 0;
    qint16 PreSndByFlag = 0;
    qint16 PreSndSync = 0;
    qint16 PreSndAsync = 0;
    QString SndPre;
    QString SndPre1;
    QString SndPre2;
    QString SndPre3;

    friend bool operator==(const OptSound&, const OptSound&) = default;
};

struct OptSeiriPrev {
    qint16 UseSeiriPrev = 0;
    QString SeiriPlgDir;
    // These three form a single group, unlike the pairs on the other pages.
    qint16 DatePrint = 0;
    qint16 DateRouteSet = 0;
    qint16 DateFixed = 0;
    QString FixedDate;

    friend bool operator==(const OptSeiriPrev&, const OptSeiriPrev&) = default;
};

struct OptionInfo {
    OptDataPath dataPath;
    OptPanel panel;
    OptDegit degit;
    OptChimei chimei;
    OptSound sound;
    OptSeiriPrev seiriPrev;

    // Goes through the records' own operators, so a field added to one of them is compared without
    // a change here.
    friend bool operator==(const OptionInfo&, const OptionInfo&) = default;
};
