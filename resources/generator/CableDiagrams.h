#pragma once
// The two 957 x 549 cable diagrams of the about panel: a boot cable for
// Mediatek and Spreadtrum phones and an EDL cable for Qualcomm phones.

#include <QImage>

namespace korvane::gen {

QImage bootCableDiagram();
QImage edlCableDiagram();

} // namespace korvane::gen
