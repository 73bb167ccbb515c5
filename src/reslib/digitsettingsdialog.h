#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <functional>

class QWidget;

// Draws a digit window with the given settings for the dialog's live preview.
using DigitPreviewRenderer =
    std::function<QImage(qint16 keta, qint16 zeroMode, qint16 shift, qint16 fillZero, QSize size)>;

// The per-digit settings dialog behind Call_dlg100: edits ZeroMode (0 to 3),
// Shift (0 to keta - 1) and FillZero (0 to keta). Returns 1 for OK and 0 for
// Cancel; the three values change only on OK.
qint32 runDigitSettingsDialog(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                              qint16& fillZero, const DigitPreviewRenderer& preview);
