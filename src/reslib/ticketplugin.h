#pragma once

#include <reslib/libraryrecords.h>
#include <reslib/ticketlayout.h>

#include <QString>
#include <QStringList>

// Everything a ticket plug-in file holds: what it can print, its notes for
// the operator, the company names it can switch between and its ticket layout.
struct TicketPlugin {
    PlgInfo info;
    QString notes;
    QStringList companies;
    TicketLayout layout;
};
