#pragma once
// The colours of the windows, by role. Several roles share a value; each role
// is defined once.

#include <QColor>

namespace korvane::ui::colours {

// Page tabs. A page is the current one exactly when its tab shows
// `currentTab`.
inline const QColor currentTab{0xC0, 0xC0, 0xC0};
inline const QColor otherTab{0x80, 0x80, 0x80};

// Captions, the caption ticker and the opening status.
inline const QColor secondaryText{0x80, 0x80, 0x80};

// The TP/ISP buttons: the chosen one and the other one.
inline const QColor chosenMode{0xFF, 0xFF, 0xFF};
inline const QColor unchosenMode{0x80, 0x80, 0x80};
// "TP" / "ISP" in a page's title.
inline const QColor modeTitle{0xFF, 0x80, 0x00};

// Model lists: test points on each page, ISP pinouts on both.
inline const QColor mediatekTpList{0x00, 0xFF, 0x00};
inline const QColor qualcommTpList{0x00, 0xFF, 0xFF};
inline const QColor ispList{0xFF, 0xFF, 0x80};

// The model caption under the picture.
inline const QColor modelText{0x00, 0xFF, 0xFF};
// The version history's text.
inline const QColor versionHistoryText{0xC0, 0xC0, 0xC0};
// Behind the Qualcomm page's picture.
inline const QColor lightViewer{0xF0, 0xF0, 0xF0};

} // namespace korvane::ui::colours
