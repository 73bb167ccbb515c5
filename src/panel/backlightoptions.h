#pragma once

#include <reslib/wincolor.h>

#include <QString>

// What one backlight state shows: the ticket-number colour, and whether the
// user's picture file takes the place of the built-in picture.
struct BacklightOptions {
    WinColor ticketColor = 0;
    bool userPicture = false;
    QString pictureFile;

    friend bool operator==(const BacklightOptions&, const BacklightOptions&) = default;
};
