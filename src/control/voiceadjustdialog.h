#pragma once

#include <sound/speech/tapevoice.h>

#include <QDialog>

class QSlider;

// "音声の調節": the speed, pitch and loudness of the announcement voice.
class VoiceAdjustDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VoiceAdjustDialog)

public:
    VoiceAdjustDialog(const sound::VoiceSettings& settings, QWidget* owner);

    sound::VoiceSettings settings() const;

private:
    QSlider* m_rate = nullptr;
    QSlider* m_pitch = nullptr;
    QSlider* m_volume = nullptr;
};
