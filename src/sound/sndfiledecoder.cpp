/*
 * Reads sound files through libsndfile, reached by a table of functions that may be absent.
 * openSndFile() checks what the library says about a file and only then wraps it in a decoder, so
 * the channel count and sample rate of a decoder made here are positive.
 */
#include <sound/sndfiledecoder.h>

#include <sound/libraryfunctions.h>

#include <QFile>

namespace sound {
namespace {

// A file is only ever open once libsndfile has loaded.
struct SndFileCloser {
    void operator()(SNDFILE* file) const { sndFile()->sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

class SndFileDecoder final : public Decoder {
public:
    SndFileDecoder(const SndFileFunctions& sf, SndFilePtr file, const SF_INFO& info)
        : m_sf(sf), m_file(std::move(file)), m_info(info)
    {
    }

    int channels() const override { return m_info.channels; }
    int sampleRate() const override { return m_info.samplerate; }

    int read(float* out, int frames) override
    {
        // Counts frames, not samples: 100 stereo frames need room for 200 floats in `out`.
        const sf_count_t got = m_sf.sf_readf_float(m_file.get(), out, frames);
        return got > 0 ? static_cast<int>(got) : 0;
    }

    bool rewind() override { return m_sf.sf_seek(m_file.get(), 0, SEEK_SET) == 0; }

private:
    const SndFileFunctions& m_sf;
    SndFilePtr m_file;
    SF_INFO m_info;
};

bool isWave(int format)
{
    // Drops the bits for sample format and byte order, so that a 16-bit and a float WAV both pass.
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

} // namespace

std::unique_ptr<Decoder> openSndFile(const QString& path, SndFileKind kind)
{
    const SndFileFunctions* sf = sndFile();
    if (!sf)
        return nullptr;
    SF_INFO info{};
    // Owned from here on, so the refusals below close the file as they return.
    SndFilePtr file(sf->sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!file)
        return nullptr;
    if (kind == SndFileKind::Wave && !isWave(info.format))
        return nullptr;
    if (info.frames <= 0 || info.channels < 1 || info.channels > 8 || info.samplerate <= 0)
        return nullptr;
    return std::make_unique<SndFileDecoder>(*sf, std::move(file), info);
}

} // namespace sound
