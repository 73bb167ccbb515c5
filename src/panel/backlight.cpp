#include <panel/backlight.h>

#include <panel/form1.h>

void applyBacklight(Form1&, qint16, const BacklightOptions&, QWidget*) {}
