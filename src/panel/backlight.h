#pragma once

#include <panel/backlightoptions.h>

#include <QtGlobal>

class Form1;
class QWidget;

// Switches the display panel to backlight state `index` (0 OFF, 1 ON1, 2 ON2):
// its background picture and the colour of labels 1 to 16. A picture file that
// exists but cannot be loaded is reported in a message box over
// `messageParent`; the labels are recoloured in every case.
void applyBacklight(Form1& panel, qint16 index, const BacklightOptions& options,
                    QWidget* messageParent);
