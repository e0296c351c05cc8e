#include "frontend/window_definition.h"

#include <stdexcept>

#include "ganvor/endpoints.h"
#include "ganvor/version.h"

namespace ganvor::frontend {
namespace {

using enum ControlKind;

Control platformPicture(std::string_view name, Rect place, Artwork picture, Action action) {
  return {.name = name,
          .kind = pictureBox,
          .caption = "",
          .place = place,
          .group = "分组框2",
          .action = action,
          .handCursor = true,
          .picture = picture,
          .fit = Fit::shrinkAndCentre};
}

Control platformCaption(std::string_view name, std::string caption, Rect place, Action action) {
  return {.name = name,
          .kind = label,
          .caption = std::move(caption),
          .place = place,
          .group = "分组框2",
          .font = FontRole::platform,
          .action = action,
          .handCursor = true};
}

Control windowText(std::string_view name, ControlKind kind, std::string caption, Rect place,
                   Action action = Action::none) {
  return {.name = name,
          .kind = kind,
          .caption = std::move(caption),
          .place = place,
          .font = FontRole::window,
          .action = action,
          .checked = kind == checkBox};  // every download box starts ticked
}

WindowDefinition makeMainWindow() {
  using enum Action;
  WindowDefinition window{.title = "GanvorV" + std::string(kVersion), .place = {50, 50, 709, 459}};
  window.controls = {
      windowText("分组框2", groupBox, "支持以下平台", {11, 9, 677, 127}),
      platformPicture("图片框2", {24, 25, 96, 74}, Artwork::taobaoBadge, openTaobaoHome),
      platformCaption("标签2", "淘宝", {35, 98, 64, 24}, openTaobaoHome),
      platformPicture("图片框3", {151, 17, 88, 88}, Artwork::tmallBadge, openTmallHome),
      platformCaption("标签4", "天猫", {164, 98, 64, 24}, openTmallHome),
      platformPicture("图片框5", {285, 15, 100, 100}, Artwork::alibabaBadge, openAlibabaHomeSecurely),
      platformCaption("标签5", "阿里巴巴", {300, 96, 64, 24}, openAlibabaHome),
      platformPicture("图片框6", {422, 26, 88, 72}, Artwork::pinduoduoBadge, openPinduoduoSite),
      platformCaption("标签8", "拼多多", {436, 98, 64, 24}, Action::none),  // a caption only, hand and all
      platformPicture("图片框4", {562, 26, 71, 71}, Artwork::informationSign, showAbout),
      platformCaption("标签6", "关于", {564, 100, 64, 20}, showAbout),
      windowText("分组框1", groupBox, "宝贝预览", {11, 140, 144, 156}),
      {.name = "图片框1",
       .kind = pictureBox,
       .caption = "",
       .place = {7, 19, 130, 130},
       .group = "分组框1",
       .picture = Artwork::previewPlaceholder,
       .fit = Fit::stretch},
      windowText("标签3", label, "宝贝链接：", {169, 165, 72, 16}),
      {.name = "编辑框1", .kind = editBox, .caption = "", .place = {243, 164, 344, 24}},
      windowText("按钮1", button, "解析下载", {596, 155, 88, 40}, recognizeLink),
      windowText("标签7", label, "下载内容：", {169, 209, 72, 16}),
      windowText("选择框1", checkBox, "主图", {246, 207, 57, 25}),
      windowText("选择框2", checkBox, "宝贝属性图", {321, 207, 97, 25}),
      windowText("选择框3", checkBox, "宝贝详情图", {432, 207, 95, 25}),
      windowText("选择框4", checkBox, "宝贝属性文本", {547, 207, 116, 25}),
      windowText("标签1", label, "下载目录：", {169, 254, 72, 16}),
      {.name = "编辑框3", .kind = editBox, .caption = "", .place = {243, 254, 344, 24}, .readOnly = true},
      windowText("按钮2", button, "更改目录", {596, 246, 87, 33}, changeDirectory),
      {.name = "超级列表框1", .kind = listView, .caption = "", .place = {8, 304, 688, 120}},
  };
  return window;
}

WindowDefinition makeAboutWindow() {
  // The deployer's own lines (author, chat group, address) and payment codes are not ours to write.
  std::string text = "当前版本：" + std::string(kVersion) +
                     "\n\n声明：\n本软件供个人免费使用，禁止出售。\n如果它对您有帮助，欢迎打赏，支持软件的维护。";
  WindowDefinition window{.title = "关于", .place = {50, 50, 525, 418}};
  window.controls = {
      windowText("标签1", label, std::move(text), {15, 8, 488, 169}),
      windowText("分组框1", groupBox, "打赏", {3, 171, 515, 216}),
      {.name = "图片框1", .kind = pictureBox, .caption = "", .place = {5, 22, 504, 184}, .group = "分组框1"},
  };
  return window;
}

WindowDefinition makeSplashWindow() {
  WindowDefinition window{.title = "", .place = {50, 50, 399, 239}, .framed = false};
  window.controls = {{.name = "图片框1",
                      .kind = pictureBox,
                      .caption = "",
                      .place = {0, -62, 400, 304},
                      .picture = Artwork::loadingAnimation,
                      .fit = Fit::shrinkAndCentre}};
  return window;
}

std::string hostAddress(std::string_view scheme, std::string_view host, std::string_view path) {
  return std::string(scheme) + std::string(host) + std::string(path);
}

}  // namespace

const FontDefinition& windowFont() {
  static const FontDefinition font{"微软雅黑", 14, 400, {"Microsoft YaHei", "Noto Sans CJK SC"}};
  return font;
}

const FontDefinition& platformFont() {
  static const FontDefinition font{"思源黑体 CN Normal", 14, 350, {"Source Han Sans CN", "Noto Sans CJK SC"}};
  return font;
}

const Control& WindowDefinition::control(std::string_view name) const {
  for (const Control& each : controls) {
    if (each.name == name) return each;
  }
  throw std::out_of_range("no control " + std::string(name));
}

const WindowDefinition& mainWindow() {
  static const WindowDefinition window = makeMainWindow();
  return window;
}

const WindowDefinition& aboutWindow() {
  static const WindowDefinition window = makeAboutWindow();
  return window;
}

const WindowDefinition& splashWindow() {
  static const WindowDefinition window = makeSplashWindow();
  return window;
}

std::span<const Column> taskListColumns() {
  static constexpr Column columns[] = {
      {"店铺名称", 100, false}, {"宝贝名称", 180, true}, {"链接", 300, true}, {"下载状态", 100, true}};
  return columns;
}

std::string actionAddress(Action action) {
  switch (action) {
    case Action::openTaobaoHome: return hostAddress("http://", endpoints::taobaoHomeHost, "");
    case Action::openTmallHome: return hostAddress("https://", endpoints::tmallHomeHost, "/");
    case Action::openAlibabaHomeSecurely: return hostAddress("https://", endpoints::alibabaHomeHost, "/");
    case Action::openAlibabaHome: return hostAddress("http://", endpoints::alibabaHomeHost, "");
    case Action::openPinduoduoSite: return hostAddress("http://", endpoints::pinduoduoMobileHost, "");
    case Action::none:
    case Action::showAbout:
    case Action::recognizeLink:
    case Action::changeDirectory: break;
  }
  return {};
}

std::vector<int> fadeOpacities() {
  std::vector<int> opacities;
  for (int opacity = 255; opacity >= 3; opacity -= 3) opacities.push_back(opacity);
  return opacities;
}

}  // namespace ganvor::frontend
