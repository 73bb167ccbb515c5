/*
 * Lets the operator set rate, pitch and volume on three sliders. The constructor clamps the
 * incoming settings and loads them into the sliders, which from then on hold the values.
 * settings() reads the sliders whatever button closed the dialog, so the caller has to look at the
 * dialog's result to tell an accepted choice from a cancelled one.
 */
#include <control/voiceadjustdialog.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

QSlider* makeSlider(QWidget* parent, int minimum, int maximum, int value)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The range comes before the value: a new slider spans 0 to 99, and setValue() would cut a
    // larger number to that.
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setMinimumWidth(220);
    return slider;
}

} // namespace

VoiceAdjustDialog::VoiceAdjustDialog(const sound::VoiceSettings& settings, QWidget* owner)
    : QDialog(owner)
{
    using VS = sound::VoiceSettings;
    setWindowTitle(QStringLiteral("音声の調節"));
    auto* form = new QFormLayout(this);
    const VS current = settings.clamped();
    m_rate = makeSlider(this, VS::minimumRate, VS::maximumRate, current.rate);
    m_pitch = makeSlider(this, VS::minimumPitch, VS::maximumPitch, current.pitch);
    m_volume = makeSlider(this, VS::minimumVolume, VS::maximumVolume, current.volume);
    const struct {
        const char16_t* caption;
        QSlider* slider;
    } rows[3] = {{u"速さ：", m_rate}, {u"高さ：", m_pitch}, {u"音量：", m_volume}};
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromUtf16(row.caption), this);
        label->setBuddy(row.slider);
        // The accessible name drops the closing colon: 速さ： becomes 速さ.
        row.slider->setAccessibleName(label->text().chopped(1));
        form->addRow(label, row.slider);
    }
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // RestoreDefaults neither accepts nor rejects, so this moves the sliders and leaves the dialog
    // open.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this]() {
                m_rate->setValue(VS::defaultRate);
                m_pitch->setValue(VS::defaultPitch);
                m_volume->setValue(VS::defaultVolume);
            });
}

sound::VoiceSettings VoiceAdjustDialog::settings() const
{
    sound::VoiceSettings chosen;
    chosen.rate = m_rate->value();
    chosen.pitch = m_pitch->value();
    chosen.volume = m_volume->value();
    return chosen;
}
