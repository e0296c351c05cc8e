// The loading picture shown while the notice page is read.
#pragma once

#include <QWidget>

namespace ganvor::app {

class SplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SplashWindow(QWidget* owner);
};

}  // namespace ganvor::app
