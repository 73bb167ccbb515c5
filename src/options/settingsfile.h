#pragma once

#include <fare/ctrldatainfo.h>
#include <fare/farelimits.h>
#include <options/optioninfo.h>
#include <panel/forminfo.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>

// The per-window digit settings of one fare window, as the settings file
// keeps them.
struct DegitInfoEntry {
    qint16 Shift = 0;
    qint16 ZeroMode = 0;
    qint16 FillZero = 0;

    friend bool operator==(const DegitInfoEntry&, const DegitInfoEntry&) = default;
};

// Everything the settings file carries. DegitInfo[0] is fare window 1.
struct SettingsRecords {
    OptionInfo optionInfo;
    CtrlDataInfo ctrlDataInfo;
    FormInfo formInfo;
    std::array<WinColor, 17> CustColors{};
    std::array<DegitInfoEntry, farelimits::fareWindows> DegitInfo{};
};

// Why a settings file could not be read or written. `code` 0 is success; the
// description is in Japanese, ready for the error box.
struct SettingsError {
    enum Code : qint32 {
        None = 0,
        TextNotRepresentable = 1, // a character without a code page 932 form, saved as '?'
        TextTooLong = 2,          // a text needs more than 65535 bytes
        OpenFailed = 3,
        WriteFailed = 4,
        CommitFailed = 5,
        ReadFailed = 6,
        NotRegularFile = 7, // a link, folder, pipe or device under the name; left as it is
    };

    qint32 code = None;
    QString description;

    bool ok() const { return code == None; }
};

// The settings file, <program folder>/<executable base name>.in4.
//
// Byte layout: eleven items back to back from offset 0, little-endian, no
// padding, no header. I16/I32 are signed 16/32-bit; COLOR is an I32 holding
// 0x00BBGGRR; STR is a u16 byte count followed by that many bytes of code page
// 932 text, no terminator (an empty text is 00 00).
//   1 OptDataPath   STR FareDataDir, STR TapeDataDir
//   2 OptPanel      I16 SeiriAutoDisp, COLOR SeiriColorOff/On1/On2,
//                   I16 SeiriStyle, SeiriZero, PanelAuto, PanelIndiv,
//                   PanelOffBuiltIn, PanelOffUser, PanelOn1BuiltIn,
//                   PanelOn1User, PanelOn2BuiltIn, PanelOn2User (34 bytes),
//                   STR PanelFileOff, PanelFileOn1, PanelFileOn2
//   3 OptDegit      COLOR BackColor, BaseForeColor, DegitForeColor,
//                   I16 InfoStopOn, InfoStopKoma, InfoZeroBase, InfoSeiriOn,
//                   InfoSeiriKoma, InfoRouteOn, InfoRouteKoma, InfoColOn,
//                   InfoColNo, InfoColKoma (32 bytes)
//   4 OptChimei     COLOR BackColor, ForeColor, I16 FontMode, FontBold,
//                   TsugiwaMode, COLOR TsugiwaColor, I16 TsugiwaFontMode,
//                   TsugiwaBold (22 bytes)
//   5 OptSound      STR SndRouteSet, SndReset, I16 StepSndAlways,
//                   StepSndByCol, StepSndSync, StepSndAsync, STR SndStep,
//                   I16 StepSndCol, STR SndStep1, SndStep2, SndStep3,
//                   I16 PreSndAlways, PreSndByFlag, PreSndSync, PreSndAsync,
//                   STR SndPre, SndPre1, SndPre2, SndPre3
//   6 OptSeiriPrev  I16 UseSeiriPrev, STR SeiriPlgDir, I16 DatePrint,
//                   DateRouteSet, DateFixed, STR FixedDate
//   7 CtrlDataInfo  I16 EntryMode, I32 ScrollSpeed, ScrollInterval,
//                   I16 LateNight, PreviewOpen, I32 CtlLeft, CtlTop (22 bytes)
//   8 FormInfo      I32 Left, Top (8 bytes)
//   9 CustColors    17 × COLOR (68 bytes)
//  10 DegitCount    I16, written as 16, ignored when read
//  11 DegitInfo     16 × (I16 Shift, ZeroMode, FillZero), windows 1 to 16
// With every text empty the file is 344 bytes.
class SettingsFile final {
public:
    static constexpr qsizetype emptyFileBytes = 344;
    static constexpr qint16 degitCount = farelimits::fareWindows;
    // 17 texts at most 65535 bytes each: nothing past this prefix is read.
    static constexpr qsizetype maxUsefulBytes = emptyFileBytes + 17 * 0xFFFF;

    // `folder` + "/" (unless it already ends in one) + `baseName` + ".in4".
    static QString fileName(const QString& folder, const QString& baseName);

    struct WriteResult {
        QByteArray bytes;
        SettingsError error;
        // Set when a character without a code page 932 form was written as
        // '?'; the bytes are still complete.
        SettingsError warning;
        bool ok() const { return error.ok(); }
    };

    // The bytes of `records`. A character that code page 932 lacks is
    // written as '?' (and reported in `warning`), so one odd path never costs
    // the other settings. Fails, with no bytes, when a text needs more than
    // 65535 bytes.
    static WriteResult write(const SettingsRecords& records);
    // Writes the whole file with saveAtomically: no bytes of a longer earlier
    // file remain, a failure leaves the earlier file intact, and only a
    // regular file (or nothing) under `path` is replaced. Returns the
    // failure, or after a save the warning of `write`.
    static SettingsError writeFile(const QString& path, const SettingsRecords& records);

    // The records held by `data`. Never reads past it: a field that the data
    // ends inside, and every field after it, reads as zero or empty. Bytes
    // that are not code page 932 read as '?', so the text can be saved again.
    static SettingsRecords read(QByteArrayView data);

    struct ReadResult {
        SettingsRecords records;
        SettingsError error;
        bool ok() const { return error.ok(); }
    };
    // Reads the file at `path`; fails when it cannot be opened or read.
    static ReadResult readFile(const QString& path);
};
