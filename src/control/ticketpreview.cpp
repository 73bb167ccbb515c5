/*
 * Shows a ticket drawn by the resource library and lets the user copy it as an image. showTicket
 * draws into m_ticket, which feeds both the label's pixmap and the clipboard, so a copy matches
 * the last ticket shown. The menu entry and the copy shortcut are one action, and both lead to
 * copy().
 */
#include <control/ticketpreview.h>

#include <reslib/cp932.h>
#include <reslib/resourcelibrary.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

TicketPreview::TicketPreview(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("picSeirikenPrev"));
    setFocusPolicy(Qt::StrongFocus);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MnuHide"));
    m_copy = m_menu->addAction(QStringLiteral("コピー(&C)"));
    m_copy->setObjectName(QStringLiteral("MnuHideCopy"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    // The label needs the action itself: a widget shortcut works while a widget that owns the
    // action has the focus, and the menu alone would not give it that.
    addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &TicketPreview::copy);
}

void TicketPreview::showTicket(const std::optional<Ticket>& ticket)
{
    // A preview that is off shows a blank ticket; once blank at this size it
    // is neither drawn nor repainted again.
    if (!ticket && m_isBlank && m_ticket.size() == size())
        return;
    m_isBlank = !ticket;
    // A new image at the present size, white before the library draws, so nothing of the last
    // ticket remains.
    m_ticket = QImage(size(), QImage::Format_RGB32);
    m_ticket.fill(Qt::white);
    if (ticket) {
        reslib::library().RB4_DrawSeiriken(
            cp932::encodeLossy(ticket->pluginFile), &m_ticket, cp932::encodeLossy(ticket->stopName),
            cp932::encodeLossy(ticket->date), cp932::encodeLossy(ticket->time), ticket->route,
            ticket->seiriNum, ticket->row, ticket->company);
    }
    setPixmap(QPixmap::fromImage(m_ticket));
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void TicketPreview::copy()
{
    // Takes the label's present size: after a resize the old ticket is cut off or edged with
    // white, and before the first showTicket the copy is all white.
    QImage copy(size(), QImage::Format_RGB32);
    copy.fill(Qt::white);
    QPainter painter(&copy);
    painter.drawImage(0, 0, m_ticket);
    // The painter must let go of the image before it is handed on.
    painter.end();
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setImage(copy);
}

void TicketPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_menu->popup(event->globalPosition().toPoint());
    // Any button gives the focus, which the copy shortcut depends on.
    setFocus();
    event->accept();
}

// The mouse has opened the menu already; the menu key and Shift+F10 open it here.
void TicketPreview::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard)
        m_menu->popup(mapToGlobal(rect().center()));
    // Accepted for the mouse as well, so the request does not travel on to the parent.
    event->accept();
}
