#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The numbered messages of a route, played on their own key as real units
// have them on numbered buttons: N + "msg.csv" beside the route's
// announcements, UTF-8 CSV with a header line `key,text,sound`:
//   key    1 to 10 (10 is the key 0), or open / close for what the doors
//          say as they open and close
//   text   what the voice says
//   sound  a WAV, MP3 or MIDI file played instead, relative to the file's
//          folder; empty for the voice
// Numbered keys the file leaves out are empty, door keys keep the program's
// own; without the file the program's own messages stand.
struct CannedMessages {
    static constexpr int count = 10;
    struct Message {
        QString text;
        QString sound;
        bool isEmpty() const { return text.isEmpty() && sound.isEmpty(); }
    };
    std::array<Message, count> messages;
    Message doorOpen{QStringLiteral("ドアが開きます。"), {}};
    Message doorClose{QStringLiteral("ドアが閉まります。ご注意ください。"), {}};

    // The program's own: departing, the terminus, hold on, phones, stay seated.
    static CannedMessages defaults();

    struct ReadResult;
    static ReadResult read(const QByteArray& bytes);
    // defaults() when there is no file.
    static ReadResult readFile(const QString& path);
};

struct CannedMessages::ReadResult {
    std::optional<CannedMessages> messages;
    QString error; // in Japanese, with the line
};
