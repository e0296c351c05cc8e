/*
 * Places and fills the modal About dialog from its definition; its controls' actions do nothing.
 */
#include "app/about_window.h"

#include "app/defined_controls.h"

namespace ganvor::app {

AboutWindow::AboutWindow(QWidget* owner) : QDialog(owner) {
  placeWindow(*this, frontend::aboutWindow());
  setModal(true);
  buildControls(*this, frontend::aboutWindow(), [](frontend::Action) {});
}

}  // namespace ganvor::app
