// The fare CSV reader in both encodings; what it reads is written and read back the same.
#include "fuzzcheck.h"

#include <fare/farecsv.h>

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    for (const FareCsv::Encoding encoding : {FareCsv::Encoding::Utf8, FareCsv::Encoding::Cp932}) {
        const FareCsv::ReadResult read = FareCsv::read(bytes, encoding);
        if (!read.ok())
            continue;
        const FareCsv::WriteResult written = FareCsv::write(read.rows, encoding);
        // Names read as UTF-8 may lack a code page 932 form, never the other way round.
        if (encoding == FareCsv::Encoding::Cp932)
            FUZZ_CHECK(written.ok());
        if (!written.ok())
            continue;
        const FareCsv::ReadResult back = FareCsv::read(written.bytes, encoding);
        FUZZ_CHECK(back.ok());
        FUZZ_CHECK(back.rows == read.rows);
        FUZZ_CHECK(FareCsv::write(back.rows, encoding).bytes == written.bytes);
    }
    return 0;
}
