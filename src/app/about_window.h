// The About window: the version, the statement of use, and the frame where
// a deployer puts the tip picture.
#pragma once

#include <QDialog>

namespace ganvor::app {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* owner);
};

}  // namespace ganvor::app
