// The route folder's other-language names (names.csv) and notices
// (notices.txt) on any bytes: each gives back every byte it read, and a
// change it accepts reads back as made while every other entry or line
// stays as it was.
#include "fuzzcheck.h"

#include <routefolder/namesfile.h>
#include <routefolder/noticesfile.h>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void checkNames(QByteArrayView bytes)
{
    const NamesFile::LoadResult read = NamesFile::parse(bytes);
    FUZZ_CHECK(read.file.has_value() == (read.failure == NamesFile::Failure::None));
    if (!read.file)
        return;
    FUZZ_CHECK(read.file->bytes() == bytes);
    NamesFile changed = *read.file;
    const NamesFile::Entry entry{QStringLiteral("港"), QStringLiteral("en"),
                                 QStringLiteral("Minato, \"Port\"")};
    if (!changed.setTexts({&entry, 1}).isEmpty()) {
        FUZZ_CHECK(changed.bytes() == bytes);
        return;
    }
    FUZZ_CHECK(changed.text(entry.name, entry.language) == entry.text);
    const NamesFile::LoadResult again = NamesFile::parse(changed.bytes());
    FUZZ_CHECK(again.file.has_value());
    FUZZ_CHECK(again.file->text(entry.name, entry.language) == entry.text);
    for (const NamesFile::Entry& before : read.file->entries())
        if (before.name != entry.name || before.language != entry.language)
            FUZZ_CHECK(again.file->text(before.name, before.language) ==
                       read.file->text(before.name, before.language));
}

void checkNotices(QByteArrayView bytes)
{
    const NoticesFile notices = NoticesFile::parse(bytes);
    FUZZ_CHECK(notices.bytes() == bytes);
    FUZZ_CHECK(notices.lines().size() <= NoticesFile::maximumLines);
    for (const QString& line : notices.lines())
        FUZZ_CHECK(!line.trimmed().isEmpty() && line.size() <= NoticesFile::maximumLineLength);
    qint32 previous = 0;
    for (const NoticesFile::BadLine& bad : notices.badLines()) {
        FUZZ_CHECK(bad.line > previous);
        previous = bad.line;
    }
    // What is shown, set again, shows the same and reads back the same,
    // unless the lines it leaves out were what made the file code page 932:
    // the rest is then decided again, as any file is.
    NoticesFile changed = notices;
    const QString shown = notices.lines().join(u'\n');
    FUZZ_CHECK(changed.setText(shown).isEmpty());
    if (changed.encoding().kind() != notices.encoding().kind())
        return;
    // A zero-width no-break space that comes to open the file is its byte
    // order mark, and unseen either way.
    const auto seen = [](const QStringList& lines) {
        QStringList shown;
        for (QString line : lines)
            if (!line.remove(QChar(0xFEFF)).isEmpty())
                shown << line;
        return shown;
    };
    FUZZ_CHECK(seen(changed.lines()) == seen(notices.lines()));
    FUZZ_CHECK(seen(NoticesFile::parse(changed.bytes()).lines()) == seen(notices.lines()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    checkNames(bytes);
    checkNotices(bytes);
    return 0;
}
