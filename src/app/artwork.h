// The program's own pictures, drawn at start and encoded in the formats the
// picture boxes are given: the platform badges, the information sign, the
// preview placeholder and the loading animation; and the program's icon.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace ganvor::app {

QByteArray taobaoBadge();         // PNG 261 × 200
QByteArray tmallBadge();          // PNG 200 × 200
QByteArray alibabaBadge();        // PNG 347 × 200
QByteArray pinduoduoBadge();      // PNG 220 × 216
QByteArray informationSign();     // PNG 200 × 200: a white i on a red square with rounded corners
QByteArray previewPlaceholder();  // JPEG 400 × 400: a cartoon drawing
QByteArray loadingAnimation();    // GIF 400 × 300, 13 frames: grey cylinders on a dark background over LOADING

// The program's icon: a white shopping bag with an arrow pointing down, on
// the skin's orange with rounded corners; drawn for the size, so that the
// small ones stay sharp.
QImage programIcon(int size);
// The sizes a desktop's icon theme takes, and the icon in all of them.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QIcon programIconSet();

}  // namespace ganvor::app
