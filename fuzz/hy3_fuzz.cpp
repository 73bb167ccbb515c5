// The .hy3 reader on any bytes; what it reads is written and read back the
// same, and a file of the writer's comes back byte for byte.
#include "fuzzcheck.h"

#include <fare/hy3file.h>

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const Hy3File::ReadResult read = Hy3File::read(bytes);
    if (!read.ok() || !read.undecodableNames.isEmpty())
        return 0;
    FUZZ_CHECK(read.rows.size() <= std::size_t(farelimits::rows));
    const Hy3File::WriteResult written = Hy3File::write(read.rows);
    FUZZ_CHECK(written.ok());
    const Hy3File::ReadResult back = Hy3File::read(written.bytes);
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back.rows == read.rows);
    FUZZ_CHECK(Hy3File::write(back.rows).bytes == written.bytes);
    return 0;
}
