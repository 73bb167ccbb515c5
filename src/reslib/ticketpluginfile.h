#pragma once

#include <reslib/ticketplugin.h>

#include <QByteArrayView>
#include <QString>

#include <optional>

// A ticket plug-in file, *.4SP: plain text that says what a ticket machine
// prints and where. The host draws the ticket from it; nothing in it is run.
//
//   MINATO-4SP 1 UTF-8       the first line: name, format version 1 and the
//                            encoding, UTF-8 (a BOM may come first) or CP932
//   [info]                   the capability record, each key exactly once:
//   PrevWidth=226            ticket picture, 32 to 640 pixels wide
//   PrevHeight=112           and 16 to 480 pixels high
//   CanDate=1                0 or 1, as are CanTime, CanRoute, CanStopName
//   CanBarcode=1             and CanBarcode
//   BarcodeCount=2           1 or 2 with bar codes, else 0
//   MaxRoute=999             1 to 99999
//   BarcodeScheme=2          with bar codes 1 (serial) or 2 (route + return
//                            flag), else 0
//   StopRangeLow=1           0 <= StopRangeLow <= StopRangeHigh <= 9999
//   StopRangeHigh=99
//   CorpSwitch=1             0 or 1; 1 needs at least one company
//   [notes]                  the operator's notes, lines as they are (blank
//                            lines at either end dropped), 8192 characters
//   [companies]              one company name a line, 1 to 40 characters,
//                            blank lines skipped, 16 names at most
//   [layout]                 boxes in the ticket picture's pixels:
//   frame=1                  0 or 1: a grey rule round the paper
//   title=L,T,W,H,S,A[,text] "整理券" unless text is given
//   number=L,T,W,H,S,A       the ticket number, always bold
//   company=, date=, time=, route=, stop=   likewise; "{}" in their text
//                            stands for the value, and text without it fails
//   barcode=L,T,W,H          shared side by side among the bar codes
//
// L, T, W, H: left, top, width and height, the box inside the picture; S: the
// face's pixel size, 6 to 200; A: L, C or R across the box, then B for bold.
// Lines starting with ';' and blank lines are skipped in [info] and [layout];
// a line that is exactly a section's name starts it, each section once,
// [info] and [layout] required. A box is needed for each thing printed (title
// and number always, company when companies are named, the others with their
// Can flag) and refused for anything not printed; each bar code, with ten
// modules of blank paper on either side, must fit its share of the barcode
// box (the box's width less 8 pixels between two codes, halved) at one pixel
// a module. Unknown or missing keys,
// numbers out of range, invalid text, control characters and files over
// 256 KiB make the file no plug-in.
class TicketPluginFile final {
public:
    static constexpr qsizetype maxBytes = 256 * 1024;
    static constexpr int formatVersion = 1;

    struct ReadResult {
        std::optional<TicketPlugin> plugin;
        // Empty on success; otherwise what is wrong, in Japanese, and the
        // 1-based line where (0 when it is the file as a whole).
        QString error;
        int line = 0;
        bool ok() const { return plugin.has_value(); }
    };

    // The plug-in held in `data`. Its PlgReserved carries the format version.
    static ReadResult read(QByteArrayView data);
    // Reads a regular file only, and never more than maxBytes + 1 bytes of it.
    static ReadResult readFile(const QString& path);
};
