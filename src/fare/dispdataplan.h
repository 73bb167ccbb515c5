#pragma once

#include <fare/farelimits.h>
#include <fare/faretable.h>
#include <fare/infonumbersettings.h>
#include <fare/windowvalue.h>

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// What DispData(n) writes into fare windows 1 to 16: for each either nothing
// (the window keeps what it shows) or a value.
class DispDataPlan final {
public:
    // Fares: windows SectionNo to 16 get Col(i) of row n, doubled while
    // lateNight (-1 stays -1). Then the info numbers of `info` in their
    // order, each overwriting its window; one whose window or column index is
    // out of range writes nothing. A row outside 1 to 301 writes nothing.
    static DispDataPlan make(const FareTable& table, int n, qint16 sectionNo, bool lateNight,
                             const InfoNumberSettings& info, const QString& routeNo);

    // The late-night fare of `fare`: -1 stays -1, anything else doubles. A
    // double that no longer fits 16 bits is clamped to -32768 or 32767, so an
    // absurd fare shows as the largest amount rather than wrapping around.
    static qint16 lateNightFare(qint16 fare);

    // Window i, 1 to 16; nullopt when DispData leaves it alone.
    std::optional<WindowValue> window(int i) const;

private:
    std::array<std::optional<WindowValue>, farelimits::fareWindows> m_windows;
};

// The next-stop prefix mode while the stop name of row n is sent: row 1 is
// drawn without the prefix (mode 0), any other row with `prefixMode` (the
// options' Combo6 index). The display's mode is prefixMode again afterwards.
constexpr int tsugiwaModeForRow(int n, int prefixMode)
{
    return n < 2 ? 0 : prefixMode;
}
