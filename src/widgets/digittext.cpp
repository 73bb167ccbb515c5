/*
 * Turns a value into display characters in a fixed order: the zero rule may replace the value,
 * zero fill or plain conversion makes it text, and shift appends blanks. Only then do litText and
 * litTextUnpadded cut the result to the window from the left, so appended blanks push leading
 * digits out: 1234 with shift 1 in three positions gives "34 ".
 */
#include <widgets/digittext.h>

#include <QLocale>

#include <cmath>

namespace {

bool isBlank(const DigitValue& v)
{
    return v.isEmpty() || (v.isText() && v.text().isEmpty());
}

// Empty counts as 0 here, as a variant does in a comparison with a number.
bool equals(const DigitValue& v, double n)
{
    if (v.isEmpty())
        return n == 0;
    const std::optional<double> x = digittext::numericValue(v);
    return x && *x == n;
}

// The sign is not counted in `digits`: -5 filled to 3 becomes "-005". Fractions round half away
// from zero, so 2.5 filled to 2 becomes "03".
QString zeroFilled(double x, int digits)
{
    QString text = QString::number(std::round(std::fabs(x)), 'f', 0);
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    // Rounding can bring a small negative text to zero; zero has no sign.
    if (x < 0 && std::round(std::fabs(x)) != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString zeroFilled(qint64 n, int digits)
{
    // Negating as unsigned keeps the lowest qint64 from overflowing.
    QString text = QString::number(n < 0 ? -quint64(n) : quint64(n));
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    if (n < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

namespace digittext {

std::optional<double> numericValue(const DigitValue& value)
{
    if (value.isNumber())
        return double(value.number());
    if (!value.isText())
        return std::nullopt;
    bool ok = false;
    // The C locale makes the reading independent of regional settings. "inf" and "nan" can parse
    // successfully, hence the finite check.
    const double x = QLocale::c().toDouble(value.text().trimmed(), &ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

QString formatted(const DigitValue& value, qint16 zeroMode, qint16 fillZero, qint16 shift)
{
    DigitValue v = value;
    switch (zeroMode) {
    case 0:
        if (isBlank(v) || equals(v, 0))
            v = DigitValue(QString());
        break;
    case 1:
        if (isBlank(v) || equals(v, 0))
            v = DigitValue(0);
        break;
    // One chain, so a -1 turned into 0 is not then blanked as a 0.
    case 2:
        if (equals(v, -1))
            v = DigitValue(0);
        else if (equals(v, 0))
            v = DigitValue(QString());
        break;
    case 3:
        if (isBlank(v) || equals(v, 0) || equals(v, -1))
            v = DigitValue(0);
        break;
    default:
        break;
    }

    QString text;
    // Numbers are handled before numericValue, whose double is exact only up to 2^53. With fill
    // off, a text such as "007" stays as given.
    if (fillZero > 0 && v.isNumber())
        text = zeroFilled(v.number(), fillZero);
    else if (const std::optional<double> x = numericValue(v); fillZero > 0 && x)
        text = zeroFilled(*x, fillZero);
    else if (v.isNumber())
        text = QString::number(v.number());
    else
        text = v.text();

    if (shift > 0)
        text.append(QString(shift, QLatin1Char(' ')));
    return text;
}

QString litText(const DigitValue& value, qint16 keta, qint16 zeroMode, qint16 fillZero,
                qint16 shift)
{
    if (keta <= 0)
        return {};
    const QString text = formatted(value, zeroMode, fillZero, shift);
    if (text.size() >= keta)
        return text.right(keta);
    return QString(keta - text.size(), QLatin1Char(' ')) + text;
}

QString litTextUnpadded(const DigitValue& value, qint16 keta, qint16 zeroMode, qint16 fillZero,
                        qint16 shift)
{
    // QString::right returns the whole text for a negative count, so this case must leave early.
    if (keta <= 0)
        return {};
    return formatted(value, zeroMode, fillZero, shift).right(keta);
}

} // namespace digittext
