// A picture box that shows a picture given as bytes: shrunk to fit and
// centred, stretched to the box, or at natural size from the top-left
// corner. GIF animations play.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <vector>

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
  bool isAnimated() const { return frames_.size() > 1; }

 signals:
  void released();  // the left mouse button went up over the box

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showFrame(const QImage& frame);
  void showNextFrame();

  Fit fit_;
  QImage picture_;  // the still picture, or the frame on show
  struct Frame {
    QImage image;
    int delayMilliseconds;
  };
  std::vector<Frame> frames_;  // an animation's, made once
  std::size_t frame_ = 0;
  QTimer frameTimer_;
};

}  // namespace ganvor::app
