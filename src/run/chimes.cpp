#include <run/chimes.h>

#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

constexpr int rate = 22050;

struct Tone {
    double hertz;
    double seconds;
    double decay; // per second; 0 for an even tone
};

QByteArray wav(const std::vector<qint16>& samples)
{
    const auto put32 = [](QByteArray& out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto put16 = [](QByteArray& out, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    QByteArray out = "RIFF";
    put32(out, quint32(36 + samples.size() * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, quint32(samples.size() * 2));
    for (qint16 s : samples)
        put16(out, quint16(s));
    return out;
}

std::vector<qint16> render(const std::vector<Tone>& tones)
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<qint16> samples;
    for (const Tone& tone : tones) {
        const int count = int(tone.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // A few milliseconds of rise and fall keep the edges from clicking.
            const double edge = std::min({1.0, t / 0.005, (tone.seconds - t) / 0.005});
            const double level = tone.hertz > 0 ? 0.45 * edge * std::exp(-tone.decay * t) : 0;
            // A bell: the tone with a quieter octave above it.
            const double v =
                std::sin(2 * pi * tone.hertz * t) + 0.3 * std::sin(4 * pi * tone.hertz * t);
            samples.push_back(qint16(std::lround(32767 * level * v / 1.3)));
        }
    }
    return samples;
}

} // namespace

QByteArray chimeWav(Chime chime)
{
    switch (chime) {
    case Chime::StopRequest: // "ピンポーン": a high tone, then a lower one left to ring
        return wav(render({{1318.5, 0.28, 3}, {1046.5, 1.2, 2.2}}));
    case Chime::DoorOpen: // three short rising tones
        return wav(
            render({{784, 0.12, 0}, {0, 0.04, 0}, {988, 0.12, 0}, {0, 0.04, 0}, {1175, 0.2, 4}}));
    case Chime::DoorClose: // a falling pair, twice
        return wav(
            render({{988, 0.18, 0}, {784, 0.18, 0}, {0, 0.1, 0}, {988, 0.18, 0}, {784, 0.3, 3}}));
    }
    return {};
}
