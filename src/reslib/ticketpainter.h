#pragma once

#include <reslib/ticketplugin.h>

#include <QString>
#include <QtGlobal>

class QPaintDevice;

// What one ticket shows, as the fare display hands it over.
struct TicketFields {
    QString stopName;
    QString date;
    QString time;
    qint32 route = 0;
    qint16 seiriNum = 0;
    // Index into the plug-in's companies; -1 or any index out of range prints
    // no company name.
    qint16 corpIndex = -1;
};

namespace ticketpainter {

// Draws the numbered ticket of `plugin` into `device`: white paper, then each
// thing the plug-in prints at its place, texts condensed to fit their boxes,
// bar codes only for a route and stop the plug-in can code. The layout is
// scaled evenly to fit a device of another size, from its top-left corner.
// Returns false, having drawn nothing, when the device is null, empty or
// cannot be painted on.
bool draw(const TicketPlugin& plugin, QPaintDevice* device, const TicketFields& fields);

} // namespace ticketpainter
