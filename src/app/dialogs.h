// The boxes and outside programs the windows use. The program shows real
// ones; tests put recorders in their place.
#pragma once

#include <QString>

class QWidget;

namespace ganvor::app {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A box with the caption "信息：", one OK button and no icon; returns when it is closed.
  virtual void message(const QString& text) = 0;
  // "您确定要退出程序吗？" with Yes and No; true for Yes.
  virtual bool confirmExit() = 0;
  // The folder the user picks, or the empty text when they cancel.
  virtual QString chooseFolder(QWidget* owner) = 0;
  // Hands an address to the default browser.
  virtual void openAddress(const QString& address) = 0;
  // Shows a folder of ours in the system's file manager.
  virtual void openFolder(const QString& folder) = 0;
};

// The real boxes, the system's folder dialog and browser.
class SystemDialogs : public Dialogs {
 public:
  void message(const QString& text) override;
  bool confirmExit() override;
  QString chooseFolder(QWidget* owner) override;
  void openAddress(const QString& address) override;
  void openFolder(const QString& folder) override;
};

// Opens the address in the default browser when it is an http or https
// address with a host; anything else (the notice page's addresses come from
// the web) is never handed on.
void openInBrowser(Dialogs& dialogs, const QString& address);

}  // namespace ganvor::app
