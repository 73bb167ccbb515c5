#pragma once

#include <app/runrequest.h>
#include <run/runclock.h>

#include <QSize>
#include <QString>
#include <QTime>

#include <optional>

// A ride to be written into a video file instead of shown: which displays,
// at what size and rate, and how the route is stepped.
struct RenderRequest {
    enum class Displays { Panel, Lcd, Both };

    static constexpr int defaultHoldSeconds = 10;
    // The wide display's sizes: its window's smallest, and two screens of
    // 3840 x 2160 side by side.
    static constexpr QSize smallestLcd{320, 180};
    static constexpr QSize largestLcd{7680, 2160};

    QString path; // .mp4 (H.264) or .mov (ProRes 4444 with alpha)
    // The route set as entered on the keypad: 系統 and 区間.
    QString route;
    QString section = QStringLiteral("1");
    // Each stop stays this long before the next step.
    int holdSeconds = defaultHoldSeconds;
    // The video ends here when it is more than 0; else after the last stop.
    int lengthSeconds = 0;
    int framesPerSecond = 30;
    Displays displays = Displays::Panel;
    int panelPercent = 100;
    QSize lcdSize{1280, 720};
    // The wide display's key colour around the displays rather than
    // transparency (always so in a format without alpha).
    bool isKeyed = false;
    // 深夜料金 checked for the ride: the fares doubled, as the displays show
    // them at night.
    bool isLateNight = false;
    // The time of day the wide display's clock shows at the first frame.
    QTime start{0, 0};
    // The ride run by itself, by its timetable or a GPS track, rather than
    // stepped every hold: its route and section stand for the two above.
    // With a track, `run->start` is the time of day of the video's first
    // frame (the footage's first moment); without, the track's first fix.
    std::optional<RunRequest> run;

    // --start as the command line and the export dialog take it, `ms` from
    // the start of the service day: with a run, the run's start (its
    // clock's by a timetable, the first frame's time of day over a track);
    // else the time the wide display's clock shows at the first frame, the
    // hours past 24 the next day's.
    void setStart(qint64 ms)
    {
        if (run)
            run->start = ms;
        else
            start = timeOfDay(ms);
    }
};
