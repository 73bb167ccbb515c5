#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRectF>

class QPainter;

// The built-in panel picture, drawn by code so that it is sharp at every size
// of the panel: the moulded face, the stop-name field with its unlit dots, the
// captions and the sixteen unlit fare windows, in the panel's 638 × 246 pixels.
namespace panelart {

// One segment (0 = a to 6 = g) of a seven-segment digit filling `cell`.
QPolygonF segment(const QRectF& cell, int which);

// Draws the picture into `painter` in panel pixels; the caller scales.
void drawPicture(QPainter& painter);

// The picture at `devicePerPanel` device pixels per panel pixel.
QImage picture(qreal devicePerPanel);

} // namespace panelart
