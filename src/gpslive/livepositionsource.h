#pragma once

#include <routefolder/geopoint.h>

#include <QObject>
#include <QString>

#include <memory>

class QGeoPositionInfo;
class QGeoPositionInfoSource;
class QTcpSocket;

// The bus's position live from a GPS receiver, through Qt Positioning's
// NMEA source: a serial port ("serial:/dev/ttyUSB0"), a TCP stream of NMEA
// sentences ("socket://host:port"), or gpsd ("gpsd://host[:port]", which is
// asked to pass its receiver's sentences on).
class LivePositionSource final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LivePositionSource)

public:
    explicit LivePositionSource(QObject* parent = nullptr);
    ~LivePositionSource() override;

    // Starts reading; an error in Japanese when `source` names nothing usable.
    QString open(const QString& source);

Q_SIGNALS:
    // `at` in milliseconds since 1970 (UTC), as the receiver gives it.
    void positionRead(const GeoPoint& position, qint64 at);
    // The receiver went away or reports an error: positions stop.
    void failed(const QString& why);

private:
    void useSource(QGeoPositionInfoSource* source);
    void take(const QGeoPositionInfo& info);

    std::unique_ptr<QTcpSocket> m_socket;
    QGeoPositionInfoSource* m_source = nullptr; // a child
};
