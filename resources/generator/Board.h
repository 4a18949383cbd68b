#pragma once
// Drawings of phone mainboards: test-point pictures with their marked points
// and storage-chip ISP pinouts.

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvane::gen {

struct BoardSpec {
    QString title;   // full model name, printed in the corner
    QString soc;     // chip labels
    QString storage; // "eMMC" or "UFS" part label
    QString pmic;
    bool ufs = false;
    QStringList points; // labels of the marked test points ("EDL", "GND", ...)
    std::uint32_t seed = 1;
    bool transparentSurround = false; // leave the area around the board transparent
};

// A board with its test points; `lit` draws the red/yellow markings, without
// it only the bare pads (the dark frame of a blinking picture).
QImage drawTestPoints(const BoardSpec& recipe, int width, int height, bool lit);

// The storage chip's surroundings with the ISP points CMD, CLK, DAT0, VCC,
// VCCQ and GND marked and wired.
QImage drawIspPinout(const BoardSpec& recipe, int width, int height);

} // namespace korvane::gen
