#pragma once

#include <QFont>
#include <QString>

// The Japanese faces the display names, mapped onto the faces this system
// has: "ＭＳ ゴシック" → IPAGothic, "ＭＳ 明朝" → IPAMincho, "ＭＳ Ｐゴシック"
// → IPAPGothic, and a bold stand-in for the ticket-number face "ヒメツバ数字平体".
namespace fonts {

inline const QString gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString mincho = QStringLiteral("ＭＳ 明朝");
inline const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString ticketDigits = QStringLiteral("ヒメツバ数字平体");

// The installed family that stands for `face`; other names pass through.
QString family(const QString& face);

// `face` at `points`, bold or not, with the mapped family and its fallbacks.
QFont font(const QString& face, double points, bool bold = false);

// Registers the mapping with Qt's font substitution, so that widgets given a
// face by name find it too. Called once at start-up.
void installSubstitutions();

} // namespace fonts
