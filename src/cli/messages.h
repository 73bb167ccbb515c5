#pragma once

#include <cli/helpversion.h>

#include <QString>
#include <QStringView>

namespace cli {

// A program's message, given in both of its languages: the text of
// `language`.
QString inLanguage(Language language, QStringView japanese, QStringView english);

// inLanguage() bound to one language, for a program that says many things.
class Messages final {
public:
    explicit Messages(Language language) : m_language(language) {}

    Language language() const { return m_language; }
    QString operator()(QStringView japanese, QStringView english) const
    {
        return inLanguage(m_language, japanese, english);
    }

private:
    Language m_language;
};

} // namespace cli
