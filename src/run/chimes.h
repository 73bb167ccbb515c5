#pragma once

#include <QByteArray>

// The program's own chimes, made here as 16-bit mono WAV at 22 050 Hz:
// the stop request's two-tone chime and the doors' signals.
enum class Chime { StopRequest, DoorOpen, DoorClose };

QByteArray chimeWav(Chime chime);
