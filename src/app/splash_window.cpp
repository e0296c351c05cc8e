#include "app/splash_window.h"

#include "app/artwork.h"
#include "app/picture_box.h"

namespace ganvor::app {

SplashWindow::SplashWindow(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
  setGeometry(50, 50, 399, 239);
  setFixedSize(399, 239);
  auto* picture = new PictureBox(PictureBox::Fit::shrinkAndCentre, this);
  picture->setObjectName(QStringLiteral("图片框1"));
  picture->setGeometry(0, -62, 400, 304);
  picture->setPicture(loadingAnimation());
}

}  // namespace ganvor::app
