/*
 * Builds the set of canned messages from the built-in texts or from a CSV file. readFile takes the
 * built-in set when the path does not exist and otherwise hands the bytes to read, which checks
 * the header and then the rows, stopping at the first fault it finds. Sound names become paths in
 * readFile after a successful parse; read alone leaves them as written.
 */
#include <routefolder/cannedmessages.h>

#include <reslib/csvreader.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

CannedMessages CannedMessages::defaults()
{
    CannedMessages m;
    m.messages[0].text = QStringLiteral("発車します。おつかまりください。");
    m.messages[1].text = QStringLiteral("次は終点です。お忘れ物のないようご注意ください。");
    m.messages[2].text = QStringLiteral("バスが揺れますので、おつかまりください。");
    m.messages[3].text = QStringLiteral("車内では携帯電話をマナーモードにしてください。");
    m.messages[4].text = QStringLiteral("お降りの方は、バスが止まってから席をお立ちください。");
    return m;
}

CannedMessages::ReadResult CannedMessages::readFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {defaults(), {}};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("%1 を開けません：%2").arg(path, file.errorString())};
    ReadResult read = CannedMessages::read(file.readAll());
    // Sounds are named from the file's own folder.
    if (read.messages) {
        std::vector<Message*> all{&read.messages->doorOpen, &read.messages->doorClose};
        for (Message& message : read.messages->messages)
            all.push_back(&message);
        // An empty sound has to stay empty, since filePath("") would give the folder itself and
        // the message would no longer count as having no sound. Absolute names come through
        // unchanged.
        for (Message* message : all)
            if (!message->sound.isEmpty())
                message->sound = QFileInfo(path).dir().filePath(message->sound);
    }
    return read;
}

CannedMessages::ReadResult CannedMessages::read(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader csv(buffer);
    const auto failed = [](qint64 line, const QString& what) {
        return ReadResult{std::nullopt, QStringLiteral("%1 行目：%2").arg(line).arg(what)};
    };
    // Input without a first record leaves the numbered messages empty and the door phrases at
    // their initial values, unlike a missing file, which gives defaults().
    if (!csv.next())
        return {CannedMessages(), {}};
    // -1 marks a column the header lacks. Columns may stand in any order and unknown ones are
    // ignored.
    int keyAt = -1, textAt = -1, soundAt = -1;
    for (qsizetype i = 0; i < csv.fieldCount(); ++i) {
        const QString header = CsvReader::utf8(csv.field(i)).value_or(QString());
        int* column = header == u"key"     ? &keyAt
                      : header == u"text"  ? &textAt
                      : header == u"sound" ? &soundAt
                                           : nullptr;
        if (column)
            *column = int(i);
    }
    if (keyAt < 0 || (textAt < 0 && soundAt < 0))
        return failed(csv.line(), QStringLiteral("見出しに key と text（か sound）が要ります。"));
    CannedMessages result;
    std::array<bool, count + 2> seen{};
    while (csv.next()) {
        bool ok = false;
        const QByteArray keyText = csv.field(keyAt).toByteArray();
        int key = keyText.toInt(&ok);
        // The range is checked before the door words are mapped, so a typed 11 is refused and
        // cannot pass for "open", which becomes 11 below and uses seen[10].
        ok = ok && key >= 1 && key <= count;
        if (keyText == "open")
            key = count + 1, ok = true;
        else if (keyText == "close")
            key = count + 2, ok = true;
        if (!ok)
            return failed(csv.line(), QStringLiteral("key は 1 から 10、open か close です。"));
        if (seen[std::size_t(key - 1)])
            return failed(
                csv.line(),
                QStringLiteral("key %1 が二度あります。").arg(QString::fromUtf8(keyText)));
        seen[std::size_t(key - 1)] = true;
        const std::optional<QString> text =
            textAt < 0 ? QString() : CsvReader::utf8(csv.field(textAt));
        const std::optional<QString> sound =
            soundAt < 0 ? QString() : CsvReader::utf8(csv.field(soundAt));
        if (!text || !sound)
            return failed(csv.line(), QStringLiteral("UTF-8 ではありません。"));
        Message& message = key == count + 1   ? result.doorOpen
                           : key == count + 2 ? result.doorClose
                                              : result.messages[std::size_t(key - 1)];
        // Blank cells overwrite too: an "open" row with neither text nor sound leaves doorOpen
        // empty.
        message = {*text, *sound};
    }
    // next() ends the loop on a fault as well as at the end, so the error tells the two apart.
    if (csv.error() != CsvReader::Error::None)
        return failed(csv.errorLine(), QStringLiteral("引用符が閉じていないか、行が長すぎます。"));
    return {result, {}};
}
