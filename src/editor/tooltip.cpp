/*
 * Builds a tool tip by adding to a sentence the shortcut that QKeySequence reads from the
 * caption's & mnemonic.
 */
#include <editor/tooltip.h>

#include <QKeySequence>

namespace editortips {

QString withKey(const QString& caption, const QString& sentence)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return sentence;
    QString text = sentence;
    // Drops the full stop, which returns after the bracket.
    text.chop(text.endsWith(u'。') ? 1 : 0);
    return QStringLiteral("%1（%2）。").arg(text, key.toString(QKeySequence::NativeText));
}

} // namespace editortips
