/*
 * Keeps a kind tag beside one number field and one text field. A constructor that takes a value
 * sets the tag and its own field and leaves the other at its default, so equality can compare all
 * three members.
 */
#pragma once

#include <QString>
#include <QtGlobal>

// What a digit window shows: empty, a number or a text. Stored unchanged and
// formatted only when drawn.
class DigitValue {
public:
    enum class Kind { Empty, Number, Text };

    DigitValue() = default;
    DigitValue(int number) : m_kind(Kind::Number), m_number(number) {}
    DigitValue(qint64 number) : m_kind(Kind::Number), m_number(number) {}
    explicit DigitValue(const QString& text) : m_kind(Kind::Text), m_text(text) {}

    static DigitValue empty() { return {}; }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    // Does not check the kind: an empty or text value reads as 0.
    qint64 number() const { return m_number; }
    const QString& text() const { return m_text; }

    bool operator==(const DigitValue& other) const
    {
        // The number 5 and the text "5" are unequal, as their kinds differ.
        return m_kind == other.m_kind && m_number == other.m_number && m_text == other.m_text;
    }

private:
    Kind m_kind = Kind::Empty;
    qint64 m_number = 0;
    QString m_text;
};
