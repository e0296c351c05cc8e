#include "app/about_window.h"

#include <QGroupBox>
#include <QLabel>

#include "app/main_window.h"
#include "app/picture_box.h"
#include "ganvor/version.h"

namespace ganvor::app {

AboutWindow::AboutWindow(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("关于"));
  setGeometry(50, 50, 525, 418);
  setFixedSize(525, 418);
  setModal(true);
  // The deployer's own lines (author, chat group, address) and payment codes are not ours to write.
  auto* text = new QLabel(QStringLiteral("当前版本：%1\r\n\r\n声明：\r\n本软件供个人免费使用，禁止出售。\r\n"
                                         "如果它对您有帮助，欢迎打赏，支持软件的维护。")
                              .arg(QString::fromUtf8(kVersion))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                          this);
  text->setObjectName(QStringLiteral("标签1"));
  text->setGeometry(15, 8, 488, 169);
  text->setFont(windowFont());
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* tips = new QGroupBox(QStringLiteral("打赏"), this);
  tips->setObjectName(QStringLiteral("分组框1"));
  tips->setGeometry(3, 171, 515, 216);
  tips->setFont(windowFont());
  auto* picture = new PictureBox(PictureBox::Fit::natural, tips);
  picture->setObjectName(QStringLiteral("图片框1"));
  picture->setGeometry(5, 22, 504, 184);
}

}  // namespace ganvor::app
