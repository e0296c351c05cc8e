#include "app/main_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/about_window.h"
#include "app/artwork.h"
#include "app/picture_box.h"
#include "app/qt_item_window.h"
#include "app/settings.h"
#include "ganvor/endpoints.h"
#include "ganvor/version.h"

namespace ganvor::app {
namespace {

QString hostAddress(const char* scheme, std::string_view host, const char* path) {
  return QString::fromLatin1(scheme) + QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())) +
         QString::fromLatin1(path);
}

template <typename Control>
Control* place(Control* control, const char* name, QRect geometry) {
  control->setObjectName(QString::fromUtf8(name));
  control->setGeometry(geometry);
  return control;
}

// The first local file a drag carries, or nothing.
QString draggedFile(const QMimeData* data) {
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

// The link a drag carries, as a browser's address bar or a text gives it.
QString draggedLink(const QMimeData* data) {
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return url.toString();
  }
  return data->text().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A tooltip stays on the screen: a long list shows its beginning and how many more there are.
QString failuresToolTip(const QStringList& failures) {
  constexpr qsizetype kShownFailures = 20;
  if (failures.isEmpty()) return {};
  QStringList lines{QStringLiteral("失败的文件：")};
  lines << failures.mid(0, kShownFailures);
  if (failures.size() > kShownFailures) {
    lines << QStringLiteral("……另有%1个").arg(failures.size() - kShownFailures);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

QFont windowFont() {
  QFont font(QStringLiteral("微软雅黑"));
  font.setPixelSize(14);
  font.setWeight(QFont::Weight(400));
  return font;
}

QFont platformFont() {
  QFont font(QStringLiteral("思源黑体 CN Normal"));
  font.setPixelSize(14);
  font.setWeight(QFont::Weight(350));
  return font;
}

void installFontSubstitutes() {
  const QStringList sameDesign{QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")};
  QFont::insertSubstitutions(QStringLiteral("微软雅黑"), sameDesign);
  QFont::insertSubstitutions(QStringLiteral("思源黑体 CN Normal"),
                             {QStringLiteral("Source Han Sans CN"), QStringLiteral("Noto Sans CJK SC")});
}

MainWindow::MainWindow(Dialogs& dialogs) : dialogs_(dialogs) {
  setWindowTitle(QStringLiteral("GanvorV%1").arg(QString::fromUtf8(kVersion)));
  setGeometry(50, 50, 709, 459);
  setFixedSize(709, 459);
  buildPlatformGroup();
  buildItemControls();
}

MainWindow::~MainWindow() {
  if (auto itemWindow = itemWindow_.lock()) itemWindow->detach();
}

void MainWindow::buildPlatformGroup() {
  auto* group = place(new QGroupBox(QStringLiteral("支持以下平台"), this), "分组框2", {11, 9, 677, 127});
  group->setFont(windowFont());
  struct Link {
    const char* pictureName;
    QRect pictureGeometry;
    QByteArray picture;
    const char* labelName;
    QRect labelGeometry;
    QString caption;
    std::function<void()> pictureAction;
    std::function<void()> labelAction;
  };
  auto open = [this](const QString& address) { return [this, address] { openInBrowser(dialogs_, address); }; };
  auto about = [this] { showAboutWindow(); };
  const QString taobao = hostAddress("http://", endpoints::taobaoHomeHost, "");
  const QString tmall = hostAddress("https://", endpoints::tmallHomeHost, "/");
  const QString alibabaSecure = hostAddress("https://", endpoints::alibabaHomeHost, "/");
  const QString alibabaPlain = hostAddress("http://", endpoints::alibabaHomeHost, "");
  const QString pinduoduo = hostAddress("http://", endpoints::pinduoduoMobileHost, "");
  // clang-format off
  const Link links[] = {
      {"图片框2", {24, 25, 96, 74},   taobaoBadge(),     "标签2", {35, 98, 64, 24},  "淘宝",     open(taobao),        open(taobao)},
      {"图片框3", {151, 17, 88, 88},  tmallBadge(),      "标签4", {164, 98, 64, 24}, "天猫",     open(tmall),         open(tmall)},
      {"图片框5", {285, 15, 100, 100}, alibabaBadge(),   "标签5", {300, 96, 64, 24}, "阿里巴巴", open(alibabaSecure), open(alibabaPlain)},
      {"图片框6", {422, 26, 88, 72},  pinduoduoBadge(),  "标签8", {436, 98, 64, 24}, "拼多多",   open(pinduoduo),     nullptr},
      {"图片框4", {562, 26, 71, 71},  informationSign(), "标签6", {564, 100, 64, 20}, "关于",    about,               about},
  };
  // clang-format on
  for (const Link& link : links) {
    auto* picture =
        place(new PictureBox(PictureBox::Fit::shrinkAndCentre, group), link.pictureName, link.pictureGeometry);
    picture->setPicture(link.picture);
    picture->setCursor(Qt::PointingHandCursor);
    connect(picture, &PictureBox::released, this, link.pictureAction);
    auto* label = place(new PictureBox(PictureBox::Fit::natural, group), link.labelName, link.labelGeometry);
    label->setText(link.caption);
    label->setFont(platformFont());
    label->setCursor(Qt::PointingHandCursor);
    if (link.labelAction) connect(label, &PictureBox::released, this, link.labelAction);
  }
}

void MainWindow::buildItemControls() {
  auto* previewGroup = place(new QGroupBox(QStringLiteral("宝贝预览"), this), "分组框1", {11, 140, 144, 156});
  previewGroup->setFont(windowFont());
  preview_ = place(new PictureBox(PictureBox::Fit::stretch, previewGroup), "图片框1", {7, 19, 130, 130});
  preview_->setPicture(previewPlaceholder());

  auto caption = [this](const char* name, const QString& text, QRect geometry) {
    place(new QLabel(text, this), name, geometry)->setFont(windowFont());
  };
  caption("标签3", QStringLiteral("宝贝链接："), {169, 165, 72, 16});
  linkBox_ = place(new QLineEdit(this), "编辑框1", {243, 164, 344, 24});
  linkBox_->installEventFilter(this);
  setAcceptDrops(true);
  auto* start = place(new QPushButton(QStringLiteral("解析下载"), this), "按钮1", {596, 155, 88, 40});
  start->setFont(windowFont());
  connect(start, &QPushButton::clicked, this, [this] {
    if (recognizeLink_) recognizeLink_();
  });

  caption("标签7", QStringLiteral("下载内容："), {169, 209, 72, 16});
  const struct {
    const char* name;
    QString caption;
    QRect geometry;
  } boxes[] = {{"选择框1", QStringLiteral("主图"), {246, 207, 57, 25}},
               {"选择框2", QStringLiteral("宝贝属性图"), {321, 207, 97, 25}},
               {"选择框3", QStringLiteral("宝贝详情图"), {432, 207, 95, 25}},
               {"选择框4", QStringLiteral("宝贝属性文本"), {547, 207, 116, 25}}};
  for (int i = 0; i < 4; ++i) {
    categoryBoxes_[i] = place(new QCheckBox(boxes[i].caption, this), boxes[i].name, boxes[i].geometry);
    categoryBoxes_[i]->setFont(windowFont());
    categoryBoxes_[i]->setChecked(true);
  }

  caption("标签1", QStringLiteral("下载目录："), {169, 254, 72, 16});
  directoryBox_ = place(new QLineEdit(this), "编辑框3", {243, 254, 344, 24});
  directoryBox_->setReadOnly(true);
  auto* change = place(new QPushButton(QStringLiteral("更改目录"), this), "按钮2", {596, 246, 87, 33});
  change->setFont(windowFont());
  connect(change, &QPushButton::clicked, this, &MainWindow::changeDirectory);

  taskList_ = place(new QTreeWidget(this), "超级列表框1", {8, 304, 688, 120});
  taskList_->setRootIsDecorated(false);
  taskList_->setColumnCount(4);
  taskList_->header()->setStretchLastSection(false);  // the last column keeps its width, as the others do
  taskList_->setHeaderLabels(
      {QStringLiteral("店铺名称"), QStringLiteral("宝贝名称"), QStringLiteral("链接"), QStringLiteral("下载状态")});
  const int widths[] = {100, 180, 300, 100};
  for (int column = 0; column < 4; ++column) {
    taskList_->setColumnWidth(column, widths[column]);
    taskList_->headerItem()->setTextAlignment(column, column == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
  }
  taskList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(taskList_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    int row = taskList_->indexOfTopLevelItem(taskList_->itemAt(at));
    if (row >= 0) rowMenu(row)->popup(taskList_->viewport()->mapToGlobal(at));
  });
  connect(taskList_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { openItemFolder(taskList_->indexOfTopLevelItem(item)); });
}

int MainWindow::addTaskRow(const QStringList& columns) {
  auto* row = new QTreeWidgetItem(taskList_, columns);
  for (int column = 1; column < 4; ++column) row->setTextAlignment(column, Qt::AlignHCenter);
  taskList_->scrollToItem(row);
  return taskList_->indexOfTopLevelItem(row);
}

void MainWindow::setRowStatus(int row, const QString& status) {
  if (QTreeWidgetItem* item = taskList_->topLevelItem(row)) item->setText(3, status);
}

void MainWindow::setRowFailures(int row, const QStringList& failures) {
  if (QTreeWidgetItem* item = taskList_->topLevelItem(row)) item->setToolTip(3, failuresToolTip(failures));
}

void MainWindow::postRowStatus(int row, const QString& status) {
  postedChanges_.post([this, row, status] { setRowStatus(row, status); });
}

void MainWindow::postRowFailures(int row, const QStringList& failures) {
  postedChanges_.post([this, row, failures] { setRowFailures(row, failures); });
}

void MainWindow::makePostedChanges() {
  for (const std::function<void()>& change : postedChanges_.takeAll()) change();
}

QMenu* MainWindow::rowMenu(int row) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* open = menu->addAction(QStringLiteral("打开文件夹"), this, [this, row] { openItemFolder(row); });
  open->setEnabled(!existingItemFolder(row).isEmpty());
  QAction* retry = menu->addAction(QStringLiteral("重新下载失败的图片"), this, [this, row] {
    if (rowActions_.retryFailedPictures) rowActions_.retryFailedPictures(row);
  });
  retry->setEnabled(rowActions_.hasFailedPictures && rowActions_.hasFailedPictures(row));
  QString link = taskList_->topLevelItem(row)->text(2);
  menu->addAction(QStringLiteral("复制链接"), this, [link] { QGuiApplication::clipboard()->setText(link); });
  return menu;
}

void MainWindow::openItemFolder(int row) {
  QString folder = existingItemFolder(row);
  if (!folder.isEmpty()) dialogs_.openFolder(folder);
}

QString MainWindow::existingItemFolder(int row) const {
  QString folder = rowActions_.itemFolder ? rowActions_.itemFolder(row) : QString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void MainWindow::changeDirectory() {
  QString folder = dialogs_.chooseFolder(this);
  if (folder.isEmpty()) return;
  directoryBox_->setText(folder);
  rememberDirectory(folder);
}

void MainWindow::showAboutWindow() {
  AboutWindow about(this);
  about.exec();
}

void MainWindow::fadeOut() {
  for (int opacity = 255, step = 1; step <= 85; ++step, opacity -= 3) {
    setWindowOpacity(opacity / 255.0);
    emit opacityApplied(opacity);
    QDeadlineTimer tick(1);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    } while (!tick.hasExpired());
  }
}

bool MainWindow::event(QEvent* event) { return takeDrop(event, true) || QWidget::event(event); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  return (watched == linkBox_ && takeDrop(event, false)) || QWidget::eventFilter(watched, event);
}

bool MainWindow::takeDrop(QEvent* event, bool takesLinks) {
  QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  QString file = draggedFile(drag->mimeData());
  QString link = file.isEmpty() && takesLinks ? draggedLink(drag->mimeData()) : QString();
  if (file.isEmpty() && link.isEmpty()) return false;
  drag->acceptProposedAction();
  if (type != QEvent::Drop) return true;
  if (file.isEmpty()) {
    linkBox_->setText(link);  // as if pasted
    return true;
  }
  // Once the drop has returned, so that the file manager is not held while
  // the page is analysed.
  QTimer::singleShot(0, this, [this, file] { openPageFile(file); });
  return true;
}

void MainWindow::openPageFile(const QString& file) {
  QFile page(file);
  if (!page.open(QIODevice::ReadOnly)) {
    dialogs_.message(QStringLiteral("无法读取网页文件：") + page.errorString());
  } else if (openSavedPage_) {
    openSavedPage_(page.readAll());
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!dialogs_.confirmExit()) {
    event->ignore();
    return;
  }
  fadeOut();
  event->accept();
}

}  // namespace ganvor::app
