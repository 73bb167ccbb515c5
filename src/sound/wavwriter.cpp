/*
 * Streams 16-bit mono samples through libsndfile into a QSaveFile. libsndfile never sees a path:
 * it calls a table of I/O functions that find the file through the State pointer. A failed write
 * is remembered in State, refuses later writes and makes commit() discard the temporary file.
 * commit() comes last, because it closes the libsndfile handle.
 */
#include <sound/wavwriter.h>

#include <sound/libraryfunctions.h>

#include <QFileInfo>
#include <QSaveFile>

namespace sound {

struct WavWriter::State {
    const SndFileFunctions& sf;
    QSaveFile file;
    SNDFILE* sound = nullptr;
    bool hasFailed = false;
    QString reason; // the system's word on the first write that failed

    State(const SndFileFunctions& functions, const QString& path) : sf(functions), file(path) {}
    // The body runs before the members are destroyed, so the file is still there for what sf_close
    // writes through the callbacks. A QSaveFile that was not committed then discards its data.
    ~State()
    {
        if (sound)
            sf.sf_close(sound);
    }
};

WavWriter::WavWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}

WavWriter::~WavWriter() = default;

std::unique_ptr<WavWriter> WavWriter::create(const QString& path, int sampleRate, QString* error)
{
    const QFileInfo info(path);
    // isFile() follows links, so a link to a regular file has to be refused by a test of its own.
    if (info.exists() && (info.isSymLink() || !info.isFile())) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return nullptr;
    }
    const SndFileFunctions* sf = sndFile();
    if (!sf) {
        if (error)
            *error = libraryError(SoundLibrary::SndFile);
        return nullptr;
    }
    auto state = std::make_unique<State>(*sf, path);
    // Unbuffered: every write reaches the file system at once, so a full
    // disk shows in write() and never only at commit().
    if (!state->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = state->file.errorString();
        return nullptr;
    }
    // libsndfile's virtual I/O onto the save file: it writes the header
    // first and comes back to fill in the sizes when it closes.
    static const auto saveFile = [](void* data) -> QSaveFile& {
        return static_cast<State*>(data)->file;
    };
    // One table serves every writer: it holds no state, and each call receives its own State as
    // `data`.
    static SF_VIRTUAL_IO io = {
        [](void* data) -> sf_count_t { return saveFile(data).size(); },
        [](sf_count_t offset, int whence, void* data) -> sf_count_t {
            QSaveFile& file = saveFile(data);
            // With the position at 100, SEEK_CUR and an offset of -4 lead to 96.
            const qint64 base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? file.pos()
                                                     : file.size();
            return file.seek(base + offset) ? file.pos() : -1;
        },
        [](void*, sf_count_t, void*) -> sf_count_t { return 0; },
        [](const void* bytes, sf_count_t count, void* data) -> sf_count_t {
            auto* owner = static_cast<State*>(data);
            // A write cut short is tried on, so that the system says why.
            qint64 written = 0;
            while (written < count) {
                const qint64 got =
                    owner->file.write(static_cast<const char*>(bytes) + written, count - written);
                if (got <= 0)
                    break;
                written += got;
            }
            // The reason is saved at once and only for the first failure, before later file
            // operations can replace it.
            if (written != count && !owner->hasFailed) {
                owner->hasFailed = true;
                owner->reason = owner->file.errorString();
            }
            return written;
        },
        [](void* data) -> sf_count_t { return saveFile(data).pos(); },
    };
    SF_INFO format{};
    format.samplerate = sampleRate;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // The State pointer stays valid when the unique_ptr is moved into the WavWriter below, since
    // the object itself does not move.
    state->sound = sf->sf_open_virtual(&io, SFM_WRITE, &format, state.get());
    if (!state->sound) {
        // No handle exists after a failed open, and a null handle asks libsndfile for that error.
        if (error)
            *error = QString::fromUtf8(sf->sf_strerror(nullptr));
        state->file.cancelWriting();
        return nullptr;
    }
    return std::unique_ptr<WavWriter>(new WavWriter(std::move(state)));
}

bool WavWriter::write(const qint16* samples, qsizetype count)
{
    if (m_state->hasFailed || !m_state->sound)
        return false;
    // Counts single samples, which equal frames here because the file is mono.
    const sf_count_t written = m_state->sf.sf_write_short(m_state->sound, samples, count);
    if (written != count)
        m_state->hasFailed = true;
    return !m_state->hasFailed;
}

bool WavWriter::commit()
{
    if (!m_state->sound)
        return false;
    // Closing writes the sizes into the header.
    m_state->sf.sf_close(std::exchange(m_state->sound, nullptr));
    // Tested after the close, since writing the final header can fail as well. The handle is null
    // by now, so a second commit() or a later write() returns false.
    if (m_state->hasFailed || m_state->file.error() != QFileDevice::NoError) {
        m_state->hasFailed = true;
        m_state->file.cancelWriting();
        return false;
    }
    return m_state->file.commit();
}

QString WavWriter::errorString() const
{
    return m_state->reason.isEmpty() ? m_state->file.errorString() : m_state->reason;
}

} // namespace sound
