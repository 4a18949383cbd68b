#pragma once
// The controls of one chipset page, as the main window builds them: a left
// column with the brand box, the model list, the brand logo and the TP/ISP
// switch, and a picture area with the viewer over a strip of captions. The
// page navigation, the picture loaders and the model information act on a
// page through this one object.

class QFrame;
class QLabel;
class QWidget;

namespace korvane::ui {

class DbImage;
class DbText;
class LookupComboBox;
class LookupListBox;
class PictureBox;
class PictureViewer;
class RadioButton;

struct ChipsetPageWidgets {
    QFrame* page = nullptr;

    // Left column.
    LookupComboBox* brandBox = nullptr;
    QLabel* modelLabel = nullptr;
    LookupListBox* modelList = nullptr;
    DbImage* logo = nullptr;
    QFrame* modeSwitch = nullptr; // holds the two radio buttons
    RadioButton* tpRadio = nullptr;
    RadioButton* ispRadio = nullptr;
    // Lies over the ISP button of brands that have no ISP pictures.
    QFrame* ispCover = nullptr;
    ui::PictureBox* ispCoverPicture = nullptr;

    // Picture area.
    QFrame* pictureArea = nullptr;
    ui::PictureBox* notFoundPicture = nullptr;
    ui::PictureBox* stripPicture = nullptr;
    DbText* brandText = nullptr;
    DbText* modelText = nullptr;
    ui::PictureBox* nearSeparator = nullptr;
    ui::PictureBox* farSeparator = nullptr;
    QFrame* stripBevel = nullptr;
    PictureViewer* viewer = nullptr;

    // Caption strip: the page title, or the model information in its place.
    QFrame* titlePanel = nullptr;
    QLabel* titleName = nullptr;
    QLabel* titleMode = nullptr; // "TP" / "ISP"
    QLabel* titleRest = nullptr;
    QFrame* infoPanel = nullptr;
    DbText* fullNameText = nullptr;
    DbText* chipsetText = nullptr;
    QLabel* modelCaption = nullptr;
    QLabel* chipsetCaption = nullptr;

    // The alias button, shown when the model has other names.
    QFrame* aliasPanel = nullptr;
    ui::PictureBox* aliasButton = nullptr;
};

} // namespace korvane::ui
