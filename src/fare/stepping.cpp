/*
 * Works out the row a step reaches and the sound for a row purely from the arguments, keeping no
 * state, so the caller must store the new position itself.
 */
#include <fare/stepping.h>

namespace stepping {

std::optional<qint16> target(qint16 dataPos, qint16 dataCount, int index)
{
    if (index == Back) {
        if (dataPos <= 0)
            return std::nullopt;
        return qint16(dataPos - 1);
    }
    if (index == Forward) {
        // With 3 rows the last position is 2, and 2 + 1 >= 3 refuses the step.
        if (dataPos + 1 >= dataCount)
            return std::nullopt;
        return qint16(dataPos + 1);
    }
    return std::nullopt;
}

std::optional<QString> sound(const FareRow& row, const StepSoundSettings& settings)
{
    if (settings.always)
        return settings.alwaysFile;
    const int k = settings.columnIndex + 1;
    if (!FareRow::isColumn(k))
        return std::nullopt;
    const qint16 v = row.col(k);
    if (v < 1 || v > 3)
        return std::nullopt;
    return settings.byValueFiles[std::size_t(v - 1)];
}

} // namespace stepping
