#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QtGlobal>

class QPainter;

// The three seven-segment faces the digit windows draw: DegitStyle 1 a blocky
// upright face of thick square bars, 2 a narrow upright face of thin pointed
// bars, any other value the classic slanted face of pointed bars.
//
// One position is a cell of 14 × 24 design units, as a character of a digit
// font 24 units high. The bars stay between 1.4 and 19.1 units from the top,
// so the bottom fifth of the cell is empty: the digit windows stretch the
// picture to 1.14 times their height and cut off what lies below, and the
// preview prints it from one pixel above its top at a fixed size; neither cut
// reaches a bar.
//
// Bars are filled without antialiasing, as the segments of a real display
// are either lit or not: every pixel is background, unlit or lit, and edges
// stay sharp at every size of the panel.
namespace segmentface {

inline constexpr qreal cellWidth = 14;
inline constexpr qreal cellHeight = 24;

// The outline of `segment` (0 = a to 6 = g, as in segments::Segment) in a
// cell's design units. Bold bars are a third thicker. Both the unlit and the
// lit layer are drawn from it.
QPolygonF polygon(qint16 style, int segment, bool bold = true);

// A point well inside `segment`, in design units.
QPointF centre(qint16 style, int segment, bool bold = true);

// Maps a row of `keta` cells onto a control of `size`: the row fills the width
// from 0 to width − 1 and is 1.14 × height high (rounded, halves to even), the
// part below the control cut off by the caller's clip.
QTransform rowTransform(qint16 keta, QSize size);

// Draws the segments `bits` of one position, the design cell mapped onto
// `cell` (pixels), filled with `color`.
void drawPosition(QPainter& painter, const QRectF& cell, qint16 style, bool bold, quint8 bits,
                  const QColor& color);

// Draws a seven-segment row into `painter` at the control size `size`: an
// unlit "8" in `unlit` at each of `keta` positions, and the characters of
// `lit` (one per position, from the left) over them in `litColor`.
void drawRow(QPainter& painter, QSize size, qint16 keta, qint16 style, const QString& lit,
             const QColor& unlit, const QColor& litColor);

// The picture drawRow gives on a `back` background, made of one cached image
// per position (face, size, colours, lit segments and the position's place
// within a device pixel), so a row costs a few copies once its characters have
// been seen. The picture is `size` × `dpr` device pixels, at that ratio.
QImage rowPicture(QSize size, qreal dpr, qint16 keta, qint16 style, const QString& lit,
                  const QColor& unlit, const QColor& litColor, const QColor& back);

} // namespace segmentface
