#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

// A picture of what the per-digit settings do: sample values 5, 0, −1 and a
// blank, each on a digit window of `keta` positions in the panel's default
// colours, with the value named beneath. The settings are applied as given,
// without the digit windows' setter limits. Returns a `size` image; an empty
// size gives a null image.
QImage renderDigitPreview(qint16 keta, qint16 zeroMode, qint16 shift, qint16 fillZero, QSize size);
