#pragma once

#include <QtGlobal>

// The control panel's saved state, in the order of the settings file.
struct CtrlDataInfo {
    qint16 EntryMode = 0;      // index of the entry frame last sent to the back
    qint32 ScrollSpeed = 0;    // HScroll1(0) "ｽｸﾛｰﾙ速度"
    qint32 ScrollInterval = 0; // HScroll1(1) "ｽｸﾛｰﾙ間隔"
    qint16 LateNight = 0;      // Check2 "深夜料金": 0 or 1
    qint16 PreviewOpen = 0;    // Check4, the ticket preview: 0 or 1
    qint32 CtlLeft = 0;        // control panel position in 1/1440 inch
    qint32 CtlTop = 0;

    bool operator==(const CtrlDataInfo&) const = default;
};
