/*
 * Draws the program's pictures with QPainter and turns them into file bytes: the badges and the
 * preview placeholder through Qt's image writers, the loading animation through the program's own
 * GIF writer over a grey palette. The icon is kept as a QImage and gathered into a QIcon at
 * several sizes. Each call draws afresh, and no picture is cached or shared between calls.
 */
#include "app/artwork.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "pictures/gif_writer.h"

namespace ganvor::app {
namespace {

// QImageWriter writes into a QBuffer over the QByteArray, so the encoded file ends up in memory
// rather than on disk.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(image);
  return bytes;
}

// The size is set in pixels, not points, so text is the same height in the image whatever the
// screen's resolution.
QFont badgeFont(int pixelSize) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Bold);
  return font;
}

// A rounded badge in the platform's colour with its name written across.
QByteArray badge(int width, int height, QColor colour, const QString& name, int textSize) {
  // Transparent premultiplied ARGB, so the corners outside the rounded rectangle stay clear in the
  // PNG.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  // An 8-pixel margin on each side: for the 261 × 200 badge the rectangle is 245 × 184 at (8, 8),
  // with 36-pixel corner radii.
  painter.drawRoundedRect(QRectF(8, 8, width - 16, height - 16), 36, 36);
  painter.setPen(Qt::white);
  painter.setFont(badgeFont(textSize));
  // The text is centred in the whole image, not the inset rectangle; both share one centre, so the
  // name sits in the middle of the badge.
  painter.drawText(image.rect(), Qt::AlignCenter, name);
  painter.end();
  return encoded(image, "png");
}

}  // namespace

// Size, colour and text size are set per badge: the two-character name takes 72 pixels on 200 ×
// 200, the four digits 110 pixels on the wider 347 × 200.
QByteArray taobaoBadge() { return badge(261, 200, QColor(255, 80, 0), QStringLiteral("淘"), 120); }
QByteArray tmallBadge() { return badge(200, 200, QColor(220, 20, 40), QStringLiteral("天猫"), 72); }
QByteArray alibabaBadge() { return badge(347, 200, QColor(255, 110, 10), QStringLiteral("1688"), 110); }
QByteArray pinduoduoBadge() { return badge(220, 216, QColor(225, 30, 30), QStringLiteral("拼"), 120); }
QByteArray informationSign() { return badge(200, 200, QColor(215, 35, 35), QStringLiteral("i"), 150); }

QByteArray previewPlaceholder() {
  // RGB32 without alpha, since the picture is saved as JPEG.
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(QColor(250, 246, 236));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(70, 60, 50), 8));
  painter.setBrush(QColor(255, 214, 120));  // a round cartoon face
  painter.drawEllipse(QPointF(200, 190), 130, 130);
  painter.setBrush(QColor(70, 60, 50));
  painter.drawEllipse(QPointF(150, 160), 16, 22);
  painter.drawEllipse(QPointF(250, 160), 16, 22);
  painter.setBrush(Qt::NoBrush);
  // Qt takes angles in sixteenths of a degree, counterclockwise from three o'clock: the smile
  // starts at 200° and spans 140°, the lower part of its ellipse.
  painter.drawArc(QRectF(130, 170, 140, 100), 200 * 16, 140 * 16);
  painter.setFont(badgeFont(34));
  painter.drawText(QRectF(0, 330, 400, 60), Qt::AlignCenter, QStringLiteral("宝贝预览"));
  painter.end();
  return encoded(image, "jpeg");
}

// Thirteen frames of five cylinders, one brighter each frame, over the word.
QByteArray loadingAnimation() {
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  constexpr int kFrames = 13;
  // Index i holds grey level 2i, which is why each pixel below is stored as its grey level halved.
  pictures::GifPalette palette{};
  for (int i = 0; i < pictures::kGifColours; ++i) {
    auto grey = static_cast<std::uint8_t>(i * 2);
    palette[static_cast<std::size_t>(i)] = {grey, grey, grey};
  }
  std::vector<pictures::GifFrame> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    image.fill(QColor(28, 28, 28));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int cylinder = 0; cylinder < 5; ++cylinder) {
      // lift runs 0 to 12 with the frame, offset by 3 per cylinder: frame 0, cylinder 2 gives lift
      // 6. grey falls as lift rises, 90 + 12 × 13 = 246 at lift 0 down to 102 at lift 12, so the
      // brightest cylinder moves along frame by frame.
      int lift = (frame + cylinder * 3) % kFrames;
      int grey = 90 + 12 * (kFrames - lift);
      // Lifts 1, 2 and 3 shift the body down 6, 12 and 18 pixels; every other lift leaves its top
      // at 80.
      QRectF body(70 + cylinder * 55, 80 + (lift < 4 ? lift * 6 : 0), 40, 110);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(grey, grey, grey));
      // The body is cut by 8 pixels at each end, so the 16-pixel-high ellipses at bottom and top
      // round it off.
      painter.drawRect(body.adjusted(0, 8, 0, -8));
      painter.drawEllipse(QRectF(body.left(), body.bottom() - 16, body.width(), 16));
      // The top cap is 40 levels lighter, held at 255 because QColor takes 0 to 255.
      painter.setBrush(QColor(std::min(grey + 40, 255), std::min(grey + 40, 255), std::min(grey + 40, 255)));
      painter.drawEllipse(QRectF(body.left(), body.top(), body.width(), 16));
    }
    painter.setPen(QColor(200, 200, 200));
    painter.setFont(badgeFont(40));
    painter.drawText(QRectF(0, 215, kWidth, 60), Qt::AlignCenter, QStringLiteral("LOADING"));
    painter.end();
    // The indices start empty and are filled below, one per pixel, row by row.
    pictures::GifFrame gifFrame{{}, 8};
    for (int y = 0; y < kHeight; ++y) {
      const uchar* line = image.constScanLine(y);
      // A Grayscale8 scan line holds one byte per pixel; halving it picks the palette entry just
      // at or below it, so level 201 becomes index 100, grey 200.
      for (int x = 0; x < kWidth; ++x) gifFrame.indices.push_back(line[x] / 2);
    }
    frames.push_back(std::move(gifFrame));
  }
  std::string gif = pictures::writeGif(kWidth, kHeight, palette, frames);
  return QByteArray(gif.data(), static_cast<qsizetype>(gif.size()));
}

// Drawn in 64-unit coordinates scaled to the size, so a small icon is rendered at its own size
// rather than shrunk from a large bitmap; at 32 pixels the scale is 0.5.
QImage programIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);  // drawn on a 64 × 64 grid
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(232, 96, 60));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
  QPen white(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(white);
  painter.setBrush(Qt::NoBrush);
  // The upper half of an 18-unit circle, from 0° to 180°, standing above the bag's top edge at 20.
  painter.drawArc(QRectF(23, 10, 18, 18), 0, 180 * 16);  // the handle
  painter.setBrush(Qt::white);
  painter.setPen(Qt::NoPen);
  QPainterPath bag;
  bag.moveTo(15, 20);
  bag.lineTo(49, 20);
  bag.lineTo(52, 54);
  bag.lineTo(12, 54);
  bag.closeSubpath();
  painter.drawPath(bag);
  // The arrow is stroked in the background's orange, so it reads as cut out of the white bag.
  QPen arrow(QColor(232, 96, 60), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(arrow);
  painter.drawLine(QPointF(32, 27), QPointF(32, 46));
  painter.drawPolyline(QPolygonF({QPointF(24, 39), QPointF(32, 47), QPointF(40, 39)}));
  painter.end();
  return image;
}

QIcon programIconSet() {
  QIcon icon;
  // One pixmap per listed size, so QIcon hands out the one drawn for a size instead of scaling
  // another.
  for (int size : kProgramIconSizes) icon.addPixmap(QPixmap::fromImage(programIcon(size)));
  return icon;
}

}  // namespace ganvor::app
