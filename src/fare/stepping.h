#pragma once

#include <fare/farerow.h>
#include <fare/stepsoundsettings.h>

#include <QString>
#include <QtGlobal>

#include <optional>

// Fare stepping: which row a step reaches and which sound it plays.
namespace stepping {

enum Direction { Back = 0, Forward = 1 };

// The DataPos a step reaches, or nullopt when the step does nothing: back on
// row 1, forward on the last loaded row or with nothing loaded, any index
// other than Back and Forward.
std::optional<qint16> target(qint16 dataPos, qint16 dataCount, int index);

// The sound to play for the row just reached: the same file always, or by
// the value of the chosen column, 1 to 3. nullopt means no sound at all (a
// value outside 1 to 3, or no column selected), not even a stop of the one
// playing. An empty path is a sound that plays nothing.
std::optional<QString> sound(const FareRow& row, const StepSoundSettings& settings);

} // namespace stepping
