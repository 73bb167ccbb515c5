#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>

// One printed text of a ticket: its box in the ticket picture's pixels, the
// face's pixel size, where it sits across the box (it is always centred down
// it), bold or not, and its text, in which "{}" stands for the value.
struct TicketText {
    QRect box;
    int pixelSize = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    QString text;
};

// Where a ticket plug-in prints each thing. The title ("整理券") and the ticket
// number are always printed; the others only when the plug-in prints them.
struct TicketLayout {
    // Pixels between the bar codes that share the barcode box.
    static constexpr int barcodeGap = 8;

    bool frame = false;
    TicketText title;
    TicketText number;
    std::optional<TicketText> company;
    std::optional<TicketText> date;
    std::optional<TicketText> time;
    std::optional<TicketText> route;
    std::optional<TicketText> stop;
    // Shared out side by side among the bar codes.
    std::optional<QRect> barcode;
};
