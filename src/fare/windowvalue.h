#pragma once

#include <QString>

#include <variant>

// What DispData puts into a fare window: a number, or a text such as the
// route number "00012" with its leading zeros.
using WindowValue = std::variant<int, QString>;
