#pragma once

namespace sound {

// A source of interleaved 32-bit float frames for one voice of the mixer: a
// file being decoded, a MIDI file being rendered, or PCM fed from elsewhere.
// read() and rewind() run with the mixer's lock held, read() on the audio
// thread, so both must be quick and never wait on the GUI thread.
class Decoder {
public:
    virtual ~Decoder() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;

    // Up to `frames` frames into `out`; 0 once the sound is over or on error.
    virtual int read(float* out, int frames) = 0;

    // Back to the first frame; false when the source cannot start again.
    virtual bool rewind() = 0;
};

} // namespace sound
