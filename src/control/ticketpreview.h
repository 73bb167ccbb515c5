#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

#include <optional>

class QAction;
class QMenu;

// The ticket preview picture: the ticket last drawn and the copy of it. A
// right click, the menu key or Shift+F10 open its menu with "コピー(&C)";
// Ctrl+C copies while the picture has the focus. What lies outside the last
// ticket (a plug-in may have resized the picture since) is copied white.
class TicketPreview final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketPreview)

public:
    // One ticket as the plug-in prints it; texts as the operator reads them.
    struct Ticket {
        QString pluginFile;
        QString stopName;
        QString date;
        QString time;
        qint32 route = 0;
        qint16 seiriNum = 0;
        qint16 row = 0;
        qint16 company = 0;
    };

    explicit TicketPreview(QWidget* parent);

    QMenu* menu() const { return m_menu; }
    QAction* copyAction() const { return m_copy; }

    // Draws a white ticket of the picture's size, with `ticket` printed on it
    // by the plug-in host when there is one, and shows it at once.
    void showTicket(const std::optional<Ticket>& ticket);
    // The ticket as last drawn.
    const QImage& lastTicket() const { return m_ticket; }
    // Puts the preview on the clipboard as a bitmap.
    void copy();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_menu = nullptr;
    QAction* m_copy = nullptr;
    QImage m_ticket;
    bool m_isBlank = false;
};
