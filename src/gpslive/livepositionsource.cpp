/*
 * Turns a receiver's NMEA sentences into position signals, from a serial device, a TCP stream or
 * gpsd. open() checks the text and starts the attempt; a serial source is ready at once, while a
 * network source is made when its socket connects. Both then go through useSource(), which routes
 * valid positions to positionRead and errors to failed.
 */
#include <gpslive/livepositionsource.h>

#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTcpSocket>
#include <QUrl>
#include <QVariantMap>

LivePositionSource::LivePositionSource(QObject* parent) : QObject(parent) {}

// Left to QObject, the child source would be deleted after the member m_socket is already gone.
LivePositionSource::~LivePositionSource()
{
    // The source reads from the socket: it goes first.
    delete m_source;
}

void LivePositionSource::useSource(QGeoPositionInfoSource* source)
{
    m_source = source;
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &LivePositionSource::take);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                // A timeout only means that no position came in time; updates may still follow, so
                // it is not reported.
                if (error != QGeoPositionInfoSource::UpdateTimeoutError)
                    Q_EMIT failed(
                        QStringLiteral("GPS 受信機から位置を読めません（%1）。").arg(int(error)));
            });
    source->startUpdates();
}

void LivePositionSource::take(const QGeoPositionInfo& info)
{
    if (!info.isValid() || !info.coordinate().isValid())
        return;
    Q_EMIT positionRead({info.coordinate().latitude(), info.coordinate().longitude()},
                        info.timestamp().toMSecsSinceEpoch());
}

// An empty result means that the attempt has begun: a refused connection is told later, through
// failed.
QString LivePositionSource::open(const QString& source)
{
    if (source.startsWith(QStringLiteral("serial:"))) {
        QGeoPositionInfoSource* made = QGeoPositionInfoSource::createSource(
            QStringLiteral("nmea"), {{QStringLiteral("nmea.source"), source}}, this);
        if (!made)
            return QStringLiteral("Qt Positioning の NMEA プラグインがありません。");
        useSource(made);
        return {};
    }
    const bool gpsd = source.startsWith(QStringLiteral("gpsd://"));
    const QUrl url(source);
    if ((!gpsd && url.scheme() != QStringLiteral("socket")) || url.host().isEmpty() ||
        (!gpsd && url.port() <= 0))
        return QStringLiteral("受信機「%1」は serial:装置、socket://ホスト:ポート、"
                              "gpsd://ホスト[:ポート] のどれかで指定します。")
            .arg(source);
    m_socket = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = m_socket.get();
    connect(socket, &QTcpSocket::connected, this, [this, socket, gpsd] {
        // gpsd speaks JSON until asked for its receiver's sentences; the
        // reader passes over the JSON lines.
        if (gpsd)
            socket->write(R"(?WATCH={"enable":true,"nmea":true};)"
                          "\n");
        // Made only now, so that the reader is given a socket that is already open.
        auto* nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, this);
        nmea->setDevice(socket);
        useSource(nmea);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket, source] {
        Q_EMIT failed(QStringLiteral("受信機「%1」との接続が切れました（%2）。")
                          .arg(source, socket->errorString()));
    });
    socket->connectToHost(url.host(), quint16(url.port(gpsd ? 2947 : 0)));
    return {};
}
