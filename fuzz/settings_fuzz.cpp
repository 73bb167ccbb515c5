// The .in4 reader on any bytes; the records it gives are written and read back the same.
#include "fuzzcheck.h"

#include <options/settingsfile.h>

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const SettingsRecords records = SettingsFile::read(bytes);
    const SettingsFile::WriteResult written = SettingsFile::write(records);
    // Every text read came from at most 65535 bytes and reads back as code page 932.
    FUZZ_CHECK(written.ok());
    FUZZ_CHECK(written.bytes.size() >= SettingsFile::emptyFileBytes);
    const SettingsFile::WriteResult again = SettingsFile::write(SettingsFile::read(written.bytes));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.bytes == written.bytes);
    return 0;
}
