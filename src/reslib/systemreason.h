#pragma once

#include <QFileDevice>
#include <QString>

// Why an operation of the system failed, in Japanese, as the windows show
// every message: the system's own texts follow the locale, and are English
// where no Japanese locale is installed.
namespace systemreason {

// The system error `error` (an errno value) described in Japanese; a value
// this table does not know is named by its number.
QString text(int error);

// Why an operation on `file` failed, from the errno value `error` it left
// (set errno to 0 before the operation): the system's reason, or, where the
// failure left none, what failed by `file.error()`. A file name that is a
// folder says so.
QString ofFile(const QFileDevice& file, int error);

} // namespace systemreason
