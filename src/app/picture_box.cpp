#include "app/picture_box.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>

#include "app/picture_decoding.h"

namespace ganvor::app {

PictureBox::PictureBox(Fit fit, QWidget* parent) : QLabel(parent), fit_(fit) {
  setAlignment(fit == Fit::natural ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
}

PictureBox::~PictureBox() { stopMovie(); }

void PictureBox::setPicture(const QByteArray& bytes) {
  stopMovie();
  picture_ = decodePicture(bytes);
  if (!picture_.isNull() && pictureFormatOf(bytes) == PictureFormat::gif) {
    movieData_ = std::make_unique<QBuffer>();
    movieData_->setData(bytes);
    movie_ = std::make_unique<QMovie>(movieData_.get(), "gif");
    if (movie_->frameCount() > 1) {
      connect(movie_.get(), &QMovie::frameChanged, this, [this] { showFrame(movie_->currentImage()); });
      movie_->start();
      return;
    }
    stopMovie();
  }
  showFrame(picture_);
}

QImage PictureBox::shownImage() const { return pixmap().toImage(); }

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
      bool fits = frame.width() <= box.width() && frame.height() <= box.height();
      setPixmap(QPixmap::fromImage(fits ? frame : frame.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      break;
    }
    case Fit::natural: setPixmap(QPixmap::fromImage(frame)); break;
  }
}

void PictureBox::stopMovie() {
  if (movie_) movie_->stop();
  movie_.reset();
  movieData_.reset();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit released();
  QLabel::mouseReleaseEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (!movie_ && !picture_.isNull()) showFrame(picture_);  // a box with a caption keeps it
}

}  // namespace ganvor::app
