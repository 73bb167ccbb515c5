/*
 * Works out, without touching a widget, what the ticket-number labels show for a style.
 * seirikenLabelPlan settles label 1's face and word first, then asks ticketNumberOfLabel for each
 * label's number and has fullWidthTicketNumber turn it into text. The functions share no state.
 */
#include <panel/seirikenstyle.h>

#include <fare/farelimits.h>

namespace {

// The word label 1 carries in the styles where it has no number.
QString firstLabelWord(qint16 style)
{
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return QString();
    }
}

} // namespace

QString fullWidthTicketNumber(int n, qint16 zero)
{
    QString digits = QString::number(n);
    if (zero != 0 && digits.size() < 2)
        digits.prepend(QLatin1Char('0'));
    // Each digit's value is added to the full-width zero: 7 with a non-zero flag becomes "07",
    // then "０７".
    QString wide;
    for (QChar c : digits)
        wide += QChar(char16_t(u'０' + c.digitValue()));
    return wide;
}

std::optional<int> ticketNumberOfLabel(qint16 style, int label)
{
    if (style < 0 || style > 11 || label < 1)
        return std::nullopt;
    if (style == 0)
        return label;
    // Counts from 0, so label 1 carries 0 and label 16 carries 15.
    if (style == 1)
        return label - 1;
    if (label == 1)
        return std::nullopt;
    // Even styles number labels 2 and on from 1, odd ones from 2.
    return style % 2 == 0 ? label - 1 : label;
}

SeirikenLabelPlan seirikenLabelPlan(qint16 style, qint16 zero)
{
    SeirikenLabelPlan plan;
    if (style < 2) {
        plan.firstLabelFace = SeirikenFace::TicketDigits;
    } else {
        // The text is set even for styles without a word, so label 1 is rewritten, not left as it
        // was.
        plan.firstLabelFace = SeirikenFace::PGothic;
        plan.texts[0] = firstLabelWord(style);
    }
    if (style < 0 || style > 11)
        return plan;

    for (int label = 1; label <= farelimits::fareWindows; ++label) {
        // From style 2 on, label 1 yields no number here, which keeps the word set above.
        if (const auto n = ticketNumberOfLabel(style, label))
            plan.texts[size_t(label - 1)] = fullWidthTicketNumber(*n, zero);
    }
    return plan;
}
