#pragma once

#include <QString>

#include <optional>

// A run asked for on the command line: the route runs by itself from the start.
struct RunRequest {
    enum class Mode { Timetable, Gps };
    QString route;
    QString section = QStringLiteral("1");
    Mode mode = Mode::Timetable;
    QString trip;                // an id or a first departure; empty for the first trip
    std::optional<qint64> start; // the run clock's start, ms from the service day's start
    double speed = 1;            // 0: a track as fast as possible
    QString track;               // a GPX or NMEA file
    QString live;                // serial:DEVICE, socket://HOST:PORT or gpsd://HOST:PORT
};
