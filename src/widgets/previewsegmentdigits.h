#pragma once

#include <widgets/segmentdigitsbase.h>

#include <QImage>
#include <QWidget>

// The options-preview twin of M_DegitEm: the same lit-text rules, but printed
// at a fixed size chosen by DegitSize, which also sizes the control.
class M_Degit : public SegmentDigitsBase {
    Q_OBJECT

public:
    explicit M_Degit(QWidget* parent = nullptr);

    void setKeta(qint16 keta);
    void setDegitSize(qint16 size);

    // The off-screen picture as last drawn, at the device pixel ratio.
    const QImage& picture() const { return m_picture; }

protected:
    void DrawDegit() override;
    bool redrawsOnShift() const override { return false; }

    void paintEvent(QPaintEvent* event) override;

private:
    void DrawDegit(const DigitValue& value);
    void resizeToSteps();

    bool m_bold = true;
    int m_extraSpacing = 0;
    QImage m_picture;
};
