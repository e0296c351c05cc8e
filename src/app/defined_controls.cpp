/*
 * Turns a window definition's controls into Qt widgets in their listed order, each parented to the
 * window or to the group box its group names, with object name, geometry, font and cursor taken
 * from the definition. Actions are wired through closures that pass the control's action to the
 * act callback. The task list's captions, widths and alignment come from the frontend's column
 * table.
 */
#include "app/defined_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/picture_decoding.h"
#include "frontend/artwork.h"

namespace ganvor::app {
namespace {

using frontend::Action;
using frontend::Control;
using frontend::ControlKind;

QRect toRect(frontend::Rect place) { return {place.x, place.y, place.width, place.height}; }

// natural, and any value the switch does not list, maps to natural.
PictureBox::Fit toFit(frontend::Fit fit) {
  switch (fit) {
    case frontend::Fit::shrinkAndCentre: return PictureBox::Fit::shrinkAndCentre;
    case frontend::Fit::stretch: return PictureBox::Fit::stretch;
    case frontend::Fit::natural: break;
  }
  return PictureBox::Fit::natural;
}

void setUpTaskList(QTreeWidget& list) {
  list.setRootIsDecorated(false);
  list.header()->setStretchLastSection(false);  // the last column keeps its width, as the others do
  QStringList captions;
  for (const frontend::Column& column : frontend::taskListColumns()) captions << fromUtf8(column.caption);
  list.setColumnCount(static_cast<int>(captions.size()));
  list.setHeaderLabels(captions);
  int index = 0;
  // Walks the columns in the same order as the captions, so index names the same column for width
  // and header alignment.
  for (const frontend::Column& column : frontend::taskListColumns()) {
    list.setColumnWidth(index, column.width);
    list.headerItem()->setTextAlignment(index++, column.centred ? Qt::AlignHCenter : Qt::AlignLeft);
  }
}

// A caption that acts is a picture box with text, which tells of the release
// of the mouse button over it; any other is a plain label.
QWidget* makeControl(const Control& control, QWidget* parent, const std::function<void(Action)>& act) {
  QString caption = fromUtf8(control.caption);
  // act and the action are copied into the closure, because it is called long after this function
  // and the definition loop have returned.
  auto acting = [act, action = control.action] { act(action); };
  switch (control.kind) {
    case ControlKind::groupBox: return new QGroupBox(caption, parent);
    case ControlKind::label:
      if (!control.handCursor) {
        auto* label = new QLabel(caption, parent);
        // A caption with a line break is aligned to the top so its lines read downward; a one-line
        // caption is centred vertically.
        label->setAlignment(Qt::AlignLeft | (caption.contains('\n') ? Qt::AlignTop : Qt::AlignVCenter));
        return label;
      }
      // A label with a hand cursor becomes a picture box carrying its caption as text, so it can
      // report the mouse release.
      [[fallthrough]];
    case ControlKind::pictureBox: {
      auto* box = new PictureBox(toFit(control.fit), parent);
      if (control.kind == ControlKind::label) box->setText(caption);
      if (control.picture != frontend::Artwork::none)
        box->setPicture(toByteArray(frontend::artworkBytes(control.picture)));
      // Only boxes with an action are connected; parent is the connection's context, so the
      // connection ends when the parent is deleted.
      if (control.action != Action::none) QObject::connect(box, &PictureBox::released, parent, acting);
      return box;
    }
    case ControlKind::editBox: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(control.readOnly);
      return edit;
    }
    case ControlKind::button: {
      auto* button = new QPushButton(caption, parent);
      // Every button is connected, whatever its action, and act receives that action as it stands.
      QObject::connect(button, &QPushButton::clicked, parent, acting);
      return button;
    }
    case ControlKind::checkBox: {
      auto* box = new QCheckBox(caption, parent);
      box->setChecked(control.checked);
      return box;
    }
    case ControlKind::listView: {
      auto* list = new QTreeWidget(parent);
      setUpTaskList(*list);
      return list;
    }
  }
  return nullptr;
}

}  // namespace

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void buildControls(QWidget& window, const frontend::WindowDefinition& definition,
                   const std::function<void(Action)>& act) {
  for (const Control& control : definition.controls) {
    // A group box must come earlier in the list than the controls inside it, since findChild
    // searches by object name among widgets already made.
    QWidget* parent = control.group.empty() ? &window : window.findChild<QWidget*>(fromUtf8(control.group));
    QWidget* widget = makeControl(control, parent, act);
    widget->setObjectName(fromUtf8(control.name));
    // setGeometry is relative to the parent, so places inside a group are measured from the group
    // box.
    widget->setGeometry(toRect(control.place));
    // Any other font role keeps the font inherited from the parent.
    if (control.font == frontend::FontRole::window) widget->setFont(windowFont());
    if (control.font == frontend::FontRole::platform) widget->setFont(platformFont());
    if (control.handCursor) widget->setCursor(Qt::PointingHandCursor);
  }
}

void placeWindow(QWidget& window, const frontend::WindowDefinition& definition) {
  window.setWindowTitle(fromUtf8(definition.title));
  window.setGeometry(toRect(definition.place));
  // Fixed at the defined size, so the user cannot resize the window and the controls' absolute
  // places keep fitting.
  window.setFixedSize(definition.place.width, definition.place.height);
}

}  // namespace ganvor::app
