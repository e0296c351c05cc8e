// The windows as data: every control's name, kind, caption, place and first
// state, the task list's columns, the fonts and the fade's steps. Each front
// end builds its windows from here, and its tests check them against it.
// Captions are UTF-8; places are in pixels, a control in a group box placed
// relative to the box, any other relative to its window's client area.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ganvor::frontend {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect&) const = default;
};

enum class ControlKind { groupBox, pictureBox, label, editBox, button, checkBox, listView };

// standard: the system's default font for the control.
enum class FontRole { standard, window, platform };

struct FontDefinition {
  std::string_view face;
  int pixelHeight;
  int weight;
  std::vector<std::string_view> sameDesign;  // the faces that stand in where the face is missing, in turn
};

const FontDefinition& windowFont();    // 微软雅黑, 14 pixels, weight 400
const FontDefinition& platformFont();  // 思源黑体 CN Normal, 14 pixels, weight 350

// How a picture box shows its picture: shrunk to fit with its proportions and
// centred, never enlarged; stretched over the whole box; or at its natural
// size from the top-left corner.
enum class Fit { shrinkAndCentre, stretch, natural };

// The program's own pictures a box starts with (artwork.h).
enum class Artwork {
  none,
  taobaoBadge,
  tmallBadge,
  alibabaBadge,
  pinduoduoBadge,
  informationSign,
  previewPlaceholder,
  loadingAnimation
};

// What releasing the left mouse button over a control, or clicking a button, does.
enum class Action {
  none,
  openTaobaoHome,
  openTmallHome,
  openAlibabaHomeSecurely,  // the logo: https, with the trailing slash
  openAlibabaHome,          // the caption: http, without it
  openPinduoduoSite,
  showAbout,
  recognizeLink,
  changeDirectory
};

struct Control {
  std::string_view name = {};
  ControlKind kind = ControlKind::label;
  std::string caption = {};
  Rect place = {};
  std::string_view group = {};  // the group box it stands in; empty for the window
  FontRole font = FontRole::standard;
  Action action = Action::none;
  bool handCursor = false;
  bool checked = false;   // check boxes
  bool readOnly = false;  // edit boxes
  Artwork picture = Artwork::none;
  Fit fit = Fit::natural;
};

struct WindowDefinition {
  std::string title;
  Rect place;  // the client area's size, and where the window first stands
  bool framed = true;
  std::vector<Control> controls = {};

  const Control& control(std::string_view name) const;
};

const WindowDefinition& mainWindow();
const WindowDefinition& aboutWindow();
const WindowDefinition& splashWindow();

// The task list's columns, left to right.
struct Column {
  std::string_view caption;
  int width;
  bool centred;  // its header and cells; the first column stands to the left
};
std::span<const Column> taskListColumns();

// The address an action opens in the browser; empty for an action that opens none.
std::string actionAddress(Action action);

// The main window's opacities while it fades out before closing: 255, 252,
// down to 3, each standing at least a millisecond with the events processed.
std::vector<int> fadeOpacities();

}  // namespace ganvor::frontend
