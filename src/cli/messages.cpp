/*
 * Picks the text for the language, English for anything but Japanese, and copies it, so the views
 * need to last only for the call.
 */
#include <cli/messages.h>

namespace cli {

QString inLanguage(Language language, QStringView japanese, QStringView english)
{
    return (language == Language::Japanese ? japanese : english).toString();
}

} // namespace cli
