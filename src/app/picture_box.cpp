/*
 * Shows a picture handed over as bytes in a label, redrawn to the box's fit whenever the box is
 * resized, and plays GIF animations frame by frame. setPicture decodes once: a GIF's frames are
 * kept with their delays, and anything else becomes one still image. picture_ always holds the
 * image on show, so both resizeEvent and the single-shot frame timer draw it through showFrame.
 * The timer is restarted after each frame with that frame's own delay, so frames with different
 * delays keep their timing.
 */
#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPixmap>

#include "app/picture_decoding.h"

namespace ganvor::app {

PictureBox::PictureBox(Fit fit, QWidget* parent) : QLabel(parent), fit_(fit) {
  setAlignment(fit == Fit::natural ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, &PictureBox::showNextFrame);
}

PictureBox::~PictureBox() = default;

void PictureBox::setPicture(const QByteArray& bytes) {
  // The old animation goes first, so a timer still pending cannot step into the new picture's
  // frames.
  frameTimer_.stop();
  frames_.clear();
  frame_ = 0;
  if (pictures::pictureFormatOf(asBytes(bytes)) == pictures::PictureFormat::gif) {
    for (const pictures::Frame& frame : pictures::decodeGif(asBytes(bytes))) {
      frames_.push_back({toImage(frame.pixels), frame.delayMilliseconds});
    }
    picture_ = frames_.empty() ? QImage() : frames_.front().image;
    // A single-frame GIF shows as a still: isAnimated needs more than one frame, so no timer
    // starts.
    if (isAnimated()) frameTimer_.start(frames_.front().delayMilliseconds);
  } else {
    picture_ = decodePicture(bytes);
  }
  showFrame(picture_);
}

QImage PictureBox::shownImage() const { return pixmap().toImage(); }

// The animation loops for ever, as browsers play it.
void PictureBox::showNextFrame() {
  // Wraps to the first frame after the last: with three frames the index goes 1, 2, 0, 1. The
  // timer only runs with two or more frames, so the size is never zero here.
  frame_ = (frame_ + 1) % frames_.size();
  picture_ = frames_[frame_].image;
  showFrame(picture_);
  frameTimer_.start(frames_[frame_].delayMilliseconds);
}

void PictureBox::showFrame(const QImage& frame) {
  if (frame.isNull()) {
    clear();
    return;
  }
  QSize box = size();
  switch (fit_) {
    case Fit::stretch:
      setPixmap(QPixmap::fromImage(frame.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
      break;
    case Fit::shrinkAndCentre: {
      // A picture already within the box both ways keeps its size. For example, 300x200 in a
      // 400x400 box is shown unscaled, while 800x200 is scaled to 400x100.
      bool fits = frame.width() <= box.width() && frame.height() <= box.height();
      setPixmap(QPixmap::fromImage(fits ? frame : frame.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      break;
    }
    case Fit::natural: setPixmap(QPixmap::fromImage(frame)); break;
  }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release still inside the box counts, so pressing, dragging off and letting go emits
  // nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit released();
  QLabel::mouseReleaseEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Scales from the kept decoded picture, not from the pixmap on show, so shrinking and then
  // growing the box loses no detail.
  if (!picture_.isNull()) showFrame(picture_);  // a box with a caption keeps it
}

}  // namespace ganvor::app
