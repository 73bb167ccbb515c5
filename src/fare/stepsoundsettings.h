#pragma once

#include <QString>

#include <array>

// The options that choose the stepping sound.
struct StepSoundSettings {
    // Option2(0): always `alwaysFile` (txtSelectSound(7)); otherwise by column.
    bool always = true;
    QString alwaysFile;
    // Selected index of the options' Combo1: the column is index + 1.
    int columnIndex = 0;
    // txtSelectSound(8), (9), (10): for column values 1, 2, 3.
    std::array<QString, 3> byValueFiles;
};
