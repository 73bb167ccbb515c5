#pragma once

#include <QtGlobal>

// The display panel's position on the screen, in 1/1440 inch.
struct FormInfo {
    qint32 Left = 0;
    qint32 Top = 0;
};
