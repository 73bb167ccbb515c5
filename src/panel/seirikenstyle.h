#pragma once

#include <fare/farelimits.h>

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The two faces a ticket-number label can have: the digit face of the design,
// and the proportional gothic label 1 takes for its words.
enum class SeirikenFace { TicketDigits, PGothic };

// What SeirikenNumSet writes into the 16 ticket-number labels for one style.
struct SeirikenLabelPlan {
    // The face of label 1; labels 2 to 16 always keep the digit face.
    SeirikenFace firstLabelFace = SeirikenFace::TicketDigits;
    // texts[i] is the text of label i + 1; empty optional leaves it as it is.
    std::array<std::optional<QString>, farelimits::fareWindows> texts;
};

// The non-negative number `n` in full-width digits; a non-zero `zero` pads it to
// two digits with a leading "０".
QString fullWidthTicketNumber(int n, qint16 zero);

// The ticket number label `label` (1 and up) carries under `style` (0 to 11):
// the labels continue past 16 as they run up to it. nullopt for a label that
// carries a word or nothing (label 1 from style 2 on), a label below 1 and a
// style out of range.
std::optional<int> ticketNumberOfLabel(qint16 style, int label);

// The plan for `style` (0 to 11; the index of the style list) and the
// leading-zero flag. A style below 0 only gives label 1 the digit face; a style
// above 11 gives it the gothic face and the empty text and touches nothing else.
SeirikenLabelPlan seirikenLabelPlan(qint16 style, qint16 zero);
