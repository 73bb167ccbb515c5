#pragma once

#include <QDate>
#include <QString>

// The version box text: model, version and credits, lines ended by CR LF.
// `modelName` is the executable's base name; the developer's credit runs to
// the year of `today`.
QString versionBoxText(const QString& modelName, const QDate& today);
