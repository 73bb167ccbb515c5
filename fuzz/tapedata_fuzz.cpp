// The announcement file (tp.csv) reader on any bytes, then a walk over every row.
#include "fuzzcheck.h"

#include <routefolder/tapedata.h>

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TapeData tape;
    const TapeLoadResult result = tape.readTapeData(QByteArrayView(data, qsizetype(size)));
    const qint32 count = tape.GetTapeCount();
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(tape.GetTapePos() >= 0 && tape.GetTapePos() <= count);
    if (result == TapeLoadResult::Loaded)
        FUZZ_CHECK(tape.GetTapePos() == 0);
    FUZZ_CHECK(tape.tapeRow(0) == nullptr && tape.tapeRow(count + 1) == nullptr);
    const PreSoundSettings settings{false,
                                    false,
                                    QStringLiteral("p"),
                                    QStringLiteral("1"),
                                    QStringLiteral("2"),
                                    QStringLiteral("3")};
    // Forward from where the read left TapePos to the last row, then back to the first.
    qint32 pos = tape.GetTapePos();
    while (const auto step = tape.TapeNext(settings)) {
        FUZZ_CHECK(step->row == ++pos && pos <= count);
        FUZZ_CHECK(tape.tapeRow(step->row) != nullptr);
    }
    FUZZ_CHECK(tape.GetTapePos() == count);
    while (const auto step = tape.TapeBack(settings))
        FUZZ_CHECK(step->row == --pos && pos >= 1);
    return 0;
}
