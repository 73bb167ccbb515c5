#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace sound {

// Writes mono 16-bit PCM as a WAV file (libsndfile) into a temporary file
// beside `path`, which replaces `path` only at commit() once every byte is
// written: a write that fails part way leaves an old file whole. Only a
// regular file (or nothing) is ever replaced under that name.
class WavWriter final {
public:
    // nullptr, with `error` set, when the file cannot be started or
    // libsndfile is missing.
    static std::unique_ptr<WavWriter> create(const QString& path, int sampleRate, QString* error);
    ~WavWriter();
    Q_DISABLE_COPY_MOVE(WavWriter)

    bool write(const qint16* samples, qsizetype count);
    // Finishes the header and puts the file in place; false, with the old
    // file kept, when any write failed.
    bool commit();
    QString errorString() const;

private:
    struct State;
    explicit WavWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace sound
