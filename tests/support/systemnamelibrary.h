#pragma once

#include <reslib/cp932.h>
#include <reslib/osinfo.h>
#include <support/quietlibrary.h>

// The resource library of the QtCore tests: it answers the system's real name,
// which the tape asks for, and nothing else.
class SystemNameLibrary final : public QuietLibrary {
public:
    QByteArray GetOsInfo() override { return cp932::encodeLossy(osinfo::systemName()); }
};
