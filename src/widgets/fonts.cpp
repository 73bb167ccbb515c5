/*
 * Looks a face name up in one fixed table of substitute families. The lookups and the registration
 * with Qt all read that table, so a changed entry reaches them all; within an entry, the order of
 * the families is the order of preference.
 */
#include <widgets/fonts.h>

#include <QStringList>

namespace {

struct Mapping {
    QString face;
    QStringList families;
};

const QList<Mapping>& mappings()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static const QList<Mapping> table = {
        {fonts::gothic,
         {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
          QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")}},
        {fonts::mincho,
         {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"),
          QStringLiteral("Noto Serif CJK JP"), QStringLiteral("serif")}},
        {fonts::pGothic,
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
          QStringLiteral("Noto Sans CJK JP"), QStringLiteral("sans-serif")}},
        // A digit face of rounded strokes is not available; a bold
        // proportional gothic reads closest on the small labels.
        {fonts::ticketDigits,
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("sans-serif")}},
    };
    return table;
}

} // namespace

namespace fonts {

QString family(const QString& face)
{
    for (const Mapping& m : mappings()) {
        // The whole name must match, full-width letters included.
        if (m.face == face)
            return m.families.first();
    }
    return face;
}

QFont font(const QString& face, double points, bool bold)
{
    QFont f;
    for (const Mapping& m : mappings()) {
        if (m.face == face) {
            // The whole list is set, so Qt can go on to the next family when the first is not
            // installed.
            f.setFamilies(m.families);
            break;
        }
    }
    if (f.families().isEmpty())
        f.setFamily(face);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void installSubstitutions()
{
    for (const Mapping& m : mappings())
        QFont::insertSubstitutions(m.face, m.families);
}

} // namespace fonts
