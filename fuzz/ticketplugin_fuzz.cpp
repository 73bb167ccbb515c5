// The ticket plug-in (.4SP) reader on any bytes.
#include "fuzzcheck.h"

#include <reslib/ticketpluginfile.h>

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TicketPluginFile::ReadResult read =
        TicketPluginFile::read(QByteArrayView(data, qsizetype(size)));
    // Either a plug-in or a reason, never both, never neither.
    FUZZ_CHECK(read.ok() == read.error.isEmpty());
    FUZZ_CHECK(read.line >= 0);
    if (read.ok())
        FUZZ_CHECK(read.plugin->info.PlgReserved == TicketPluginFile::formatVersion);
    return 0;
}
