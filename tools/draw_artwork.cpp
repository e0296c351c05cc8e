// draw-artwork SOURCE ICON-FOLDER: draws the program's own pictures at build
// time. SOURCE gets them as byte arrays in the formats the picture boxes are
// given (PNG badges and information sign, a JPEG placeholder, a GIF loading
// animation) with the program's icon as PNG in each size; ICON-FOLDER gets
// the icon as an icon theme's tree (hicolor/SIZExSIZE/apps/ganvor.png) and as
// ganvor.ico for Windows.
#include <gif_lib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <vector>

#include "frontend/artwork.h"

namespace {

using ganvor::frontend::kProgramIconSizes;

// Collects the encoder's output in memory through a QBuffer over the returned array, so callers
// get the whole encoded file as bytes.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.write(image);
  return bytes;
}

// Every picture with text uses this bold face, sized in pixels so that text keeps the same size on
// the fixed image canvases.
QFont badgeFont(int pixelSize) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Bold);
  return font;
}

// A rounded badge in the platform's colour with its name written across.
QByteArray badge(int width, int height, QColor colour, const QString& name, int textSize) {
  // The canvas is transparent and premultiplied, so the anti-aliased corners of the badge blend
  // into whatever lies behind it.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  // The badge is inset 8 px on each side, leaving an antialiasing margin. A 261 × 200 badge gets a
  // 245 × 184 shape at (8, 8), while the text is centred on the whole image.
  painter.drawRoundedRect(QRectF(8, 8, width - 16, height - 16), 36, 36);
  painter.setPen(Qt::white);
  painter.setFont(badgeFont(textSize));
  painter.drawText(image.rect(), Qt::AlignCenter, name);
  painter.end();
  return encoded(image, "png");
}

// Grey frames as an animated GIF that loops for ever, through giflib's own
// compressing encoder.
int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  // giflib passes back the pointer given to EGifOpen as UserData, here the caller's QByteArray.
  // Returning count reports every byte as taken.
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// The first frame sets the canvas size, so frames must not be empty and every frame must be at
// least that large.
QByteArray greyAnimation(const std::vector<QImage>& frames, int delayHundredths) {
  QByteArray bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, appendGifBytes, &error);
  // Asks for GIF89, which the application and graphics-control extensions below need.
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> greys(256);
  // Palette entry i is grey level i, so the bytes of a Grayscale8 scanline can be written directly
  // as palette indices with no colour mapping.
  for (int i = 0; i < 256; ++i) greys[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
  ColorMapObject* palette = GifMakeMapObject(256, greys.data());
  const int width = frames.front().width();
  const int height = frames.front().height();
  // A single 256-entry global palette (8 bits of colour resolution, background index 0) serves
  // every frame.
  EGifPutScreenDesc(gif, width, height, 8, 0, palette);
  GifByteType loop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // The sub-block id 1 is followed by a little-endian loop count, where 0 means repeat for ever.
  GifByteType noEnd[] = {1, 0, 0};  // repeated without end
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, sizeof loop, loop);
  EGifPutExtensionBlock(gif, sizeof noEnd, noEnd);
  EGifPutExtensionTrailer(gif);
  for (const QImage& frame : frames) {
    // Each frame carries its own delay in hundredths of a second, so 8 shows a frame for 80 ms.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, delayHundredths, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    // Every frame covers the whole canvas from (0, 0) and has no local palette, so the global grey
    // palette applies.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    // Only width bytes are passed per row, so any padding at the end of a Qt scanline is never
    // written.
    for (int y = 0; y < height; ++y) EGifPutLine(gif, grey.scanLine(y), width);
  }
  // Closing the file flushes the encoder's last output into bytes, so it must happen before the
  // array is returned.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(palette);
  return bytes;
}

QByteArray taobaoBadge() { return badge(261, 200, QColor(255, 80, 0), QStringLiteral("淘"), 120); }
QByteArray tmallBadge() { return badge(200, 200, QColor(220, 20, 40), QStringLiteral("天猫"), 72); }
QByteArray alibabaBadge() { return badge(347, 200, QColor(255, 110, 10), QStringLiteral("1688"), 110); }
QByteArray pinduoduoBadge() { return badge(220, 216, QColor(225, 30, 30), QStringLiteral("拼"), 120); }
QByteArray informationSign() { return badge(200, 200, QColor(215, 35, 35), QStringLiteral("i"), 150); }

QByteArray previewPlaceholder() {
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
  painter.drawArc(QRectF(130, 170, 140, 100), 200 * 16, 140 * 16);
  painter.setFont(badgeFont(34));
  painter.drawText(QRectF(0, 330, 400, 60), Qt::AlignCenter, QStringLiteral("宝贝预览"));
  painter.end();
  return encoded(image, "jpeg");
}

// Thirteen frames of five cylinders, one brighter each frame, over the word.
QByteArray loadingAnimation() {
  // These run as 13 frames × 8 hundredths, about one second per loop.
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  constexpr int kFrames = 13;
  std::vector<QImage> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    image.fill(QColor(28, 28, 28));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int cylinder = 0; cylinder < 5; ++cylinder) {
      // Each cylinder is 3 frames behind its left neighbour in the cycle. In frame 0 the lifts are
      // 0, 3, 6, 9 and 12.
      int lift = (frame + cylinder * 3) % kFrames;
      // The grey level falls as lift rises: lift 0 gives 246 and lift 12 gives 102.
      int grey = 90 + 12 * (kFrames - lift);
      // Only lifts 0–3 move the cylinder down, by 0, 6, 12 or 18 px, which gives a short hop.
      // Cylinders sit 55 px apart from x 70, so the last one ends at 330.
      QRectF body(70 + cylinder * 55, 80 + (lift < 4 ? lift * 6 : 0), 40, 110);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(grey, grey, grey));
      // The body is trimmed by half an ellipse height at each end, so the 16 px ellipses round off
      // its bottom and cap its top.
      painter.drawRect(body.adjusted(0, 8, 0, -8));
      painter.drawEllipse(QRectF(body.left(), body.bottom() - 16, body.width(), 16));
      // The top is 40 levels lighter, capped at 255. At lift 0, 246 + 40 is clipped to 255.
      painter.setBrush(QColor(std::min(grey + 40, 255), std::min(grey + 40, 255), std::min(grey + 40, 255)));
      painter.drawEllipse(QRectF(body.left(), body.top(), body.width(), 16));
    }
    painter.setPen(QColor(200, 200, 200));
    painter.setFont(badgeFont(40));
    painter.drawText(QRectF(0, 215, kWidth, 60), Qt::AlignCenter, QStringLiteral("LOADING"));
    painter.end();
    frames.push_back(image);
  }
  return greyAnimation(frames, 8);
}

QImage programIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The shapes below are in 64-unit coordinates. At size 16 the scale is 0.25, and at 256 it is 4.
  painter.scale(size / 64.0, size / 64.0);  // drawn on a 64 × 64 grid
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(232, 96, 60));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
  QPen white(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(white);
  painter.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, so this draws the upper half-circle from 0° to 180°.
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
  // The arrow is stroked in the background orange over the white bag, so it reads as cut out of
  // it.
  QPen arrow(QColor(232, 96, 60), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(arrow);
  painter.drawLine(QPointF(32, 27), QPointF(32, 46));
  painter.drawPolyline(QPolygonF({QPointF(24, 39), QPointF(32, 47), QPointF(40, 39)}));
  painter.end();
  return image;
}

// An icon file whose images are PNG, as Windows reads them since Vista.
QByteArray iconFile(const std::vector<QByteArray>& pngs) {
  QByteArray out;
  // Writes value in little-endian order, lowest byte first, as the icon format stores integers.
  auto little = [&out](quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  little(0, 2);
  little(1, 2);  // an icon, not a cursor
  little(static_cast<quint32>(pngs.size()), 2);
  // Image data starts after the 6-byte header and one 16-byte entry per image. With four images
  // the first one starts at 70.
  quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    // Entry i takes its size from kProgramIconSizes[i], so pngs must be in that same order, as
    // main builds them.
    int size = kProgramIconSizes[i];
    little(size == 256 ? 0 : size, 1);  // 0 stands for 256
    little(size == 256 ? 0 : size, 1);
    little(0, 2);  // no palette, reserved
    little(1, 2);  // planes
    little(32, 2);
    little(static_cast<quint32>(pngs[i].size()), 4);
    little(offset, 4);
    offset += static_cast<quint32>(pngs[i].size());
  }
  // The images are appended in entry order, so each offset written above points at its own PNG.
  for (const QByteArray& png : pngs) out += png;
  return out;
}

void appendArray(QByteArray& source, const char* name, const QByteArray& bytes) {
  source += "inline constexpr std::uint8_t ";
  source += name;
  source += "[] = {";
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Starts a new indented line every 24 bytes. The trailing comma after each value is allowed in
    // a C++ initializer.
    source += (i % 24 == 0 ? "\n    " : " ");
    source += QByteArray::number(static_cast<unsigned char>(bytes[i]));
    source += ',';
  }
  source += "\n};\n";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Truncating removes older, longer content. A short write counts as a failure.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before QPainter can render text with fonts.
  QGuiApplication application(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 3) {
    std::fputs("usage: draw-artwork SOURCE ICON-FOLDER\n", stderr);
    // Exit status 2 marks a usage error, and 1 marks a failure to write.
    return 2;
  }
  QByteArray source = "// Written at build time by draw-artwork.\n#pragma once\n\n#include <cstdint>\n\n";
  appendArray(source, "kTaobaoBadge", taobaoBadge());
  appendArray(source, "kTmallBadge", tmallBadge());
  appendArray(source, "kAlibabaBadge", alibabaBadge());
  appendArray(source, "kPinduoduoBadge", pinduoduoBadge());
  appendArray(source, "kInformationSign", informationSign());
  appendArray(source, "kPreviewPlaceholder", previewPlaceholder());
  appendArray(source, "kLoadingAnimation", loadingAnimation());
  std::vector<QByteArray> pngs;
  for (int size : kProgramIconSizes) {
    pngs.push_back(encoded(programIcon(size), "png"));
    // Each icon size also becomes an array named after it, for example kProgramIcon48 for size 48.
    appendArray(source, QByteArray("kProgramIcon" + QByteArray::number(size)).constData(), pngs.back());
    QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(arguments[2]).arg(size);
    // mkpath creates any missing parent folders of the theme tree. The first folder that fails
    // stops the tool.
    if (!QDir().mkpath(folder) || !writeFile(folder + QStringLiteral("/ganvor.png"), pngs.back())) {
      std::fprintf(stderr, "draw-artwork: cannot write into %s\n", qPrintable(folder));
      return 1;
    }
  }
  // The icon file is written before SOURCE. Because || short-circuits, SOURCE is left untouched if
  // the icon file cannot be written.
  if (!writeFile(arguments[2] + QStringLiteral("/ganvor.ico"), iconFile(pngs)) || !writeFile(arguments[1], source)) {
    std::fputs("draw-artwork: cannot write its files\n", stderr);
    return 1;
  }
  return 0;
}
