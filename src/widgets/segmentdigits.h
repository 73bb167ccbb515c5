#pragma once

#include <widgets/segmentdigitsbase.h>

#include <QImage>
#include <QWidget>

// A row of Keta seven-segment positions. Every position shows an unlit "8" in
// BaseForeColor with the lit characters over it in DegitForeColor. A redraw
// fixes the lit text at once; the off-screen picture is made from it when it
// is next painted or read, so a burst of setters costs one picture. Painting
// only copies it.
class M_DegitEm : public SegmentDigitsBase {
    Q_OBJECT

public:
    explicit M_DegitEm(QWidget* parent = nullptr);

    void setKeta(qint16 keta);
    void setDegitSize(qint16 size);

    // The off-screen picture of the last redraw, at the device pixel ratio.
    const QImage& picture() const;

protected:
    void DrawDegit() override;
    bool redrawsOnShift() const override { return true; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString m_lit;
    mutable QImage m_picture;
    mutable bool m_isPictureStale = true;
};
