/*
 * Builds the frameless splash window from its window definition, placed and filled with its
 * controls, whose actions do nothing.
 */
#include "app/splash_window.h"

#include "app/defined_controls.h"

namespace ganvor::app {

SplashWindow::SplashWindow(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
  placeWindow(*this, frontend::splashWindow());
  buildControls(*this, frontend::splashWindow(), [](frontend::Action) {});
}

}  // namespace ganvor::app
