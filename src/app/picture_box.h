// A picture box that shows a picture given as bytes: shrunk to fit and
// centred, stretched to the box, or at natural size from the top-left
// corner. GIF animations play.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <memory>

class QBuffer;
class QMovie;

namespace ganvor::app {

class PictureBox : public QLabel {
  Q_OBJECT

 public:
  enum class Fit { shrinkAndCentre, stretch, natural };

  PictureBox(Fit fit, QWidget* parent);
  ~PictureBox() override;

  // Shows the picture; bytes that decode to nothing leave the box empty.
  void setPicture(const QByteArray& bytes);
  // What the box shows now, at the size it is drawn; null when empty.
  QImage shownImage() const;
  bool isAnimated() const { return movie_ != nullptr; }

 signals:
  void released();  // the left mouse button went up over the box

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showFrame(const QImage& frame);
  void stopMovie();

  Fit fit_;
  std::unique_ptr<QBuffer> movieData_;
  std::unique_ptr<QMovie> movie_;
  QImage picture_;
};

}  // namespace ganvor::app
