#pragma once

#include <functional>

// The ordered steps of a route set and the guards between them. The control
// panel does each step; the sequence decides which run, in what order:
//
//  1. the route-set sound, the entered route and section taken, the route's
//     announcements read (whatever becomes of its fare data);
//  2. the fare data read; a failure has been shown and ends the set here;
//  3. the banner and the lamp test, held for lampTestMilliseconds;
//  4. a shutdown confirmed during the wait ends the set here;
//  5. unless the display was cleared during the wait: every fare window at 0;
//  6. stepping enabled unless cleared, the display clear enabled;
//  7. the ticket date fixed, the banner's prefix mode restored;
//  8. unless cleared: the current stop drawn.
class RouteSetSequence final {
public:
    static constexpr int lampTestMilliseconds = 3000;

    class Steps {
    public:
        virtual ~Steps() = default;
        virtual void playRouteSetSound() = 0;
        virtual void takeEntry() = 0;
        virtual void loadAnnouncements() = 0;
        // False when the fare data could not be read; the message is shown.
        virtual bool loadFares() = 0;
        virtual void startLampTest() = 0;
        virtual bool isEnding() const = 0;
        virtual bool isCleared() const = 0;
        virtual void showZeroFares() = 0;
        virtual void enableStepping(bool stepping) = 0;
        virtual void fixTicketDate() = 0;
        virtual void endBanner() = 0;
        virtual void showCurrentStop() = 0;
    };

    // `wait` holds the lamp test for the milliseconds given, keeping the
    // program responsive meanwhile.
    explicit RouteSetSequence(std::function<void(int milliseconds)> wait);

    void run(Steps& steps) const;

private:
    std::function<void(int)> m_wait;
};
