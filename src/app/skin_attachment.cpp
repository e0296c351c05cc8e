/*
 * Gives the skin engine a host routine with the Microsoft calling convention, through which the
 * engine's style sheet becomes the whole application's Qt style sheet.
 */
#include "app/skin_attachment.h"

#include <QApplication>
#include <QString>

namespace ganvor::app {
namespace {

__attribute__((ms_abi)) std::int32_t hostApplyStyleSheet(const char* text, std::uint32_t length) {
  // Null text leaves the style sheet as it is and reports 0.
  if (text == nullptr) return 0;
  qApp->setStyleSheet(QString::fromUtf8(text, static_cast<qsizetype>(length)));
  return 1;
}

}  // namespace

MemoryLibrary loadSkinEngine() { return frontend::loadSkinEngine(hostApplyStyleSheet); }

}  // namespace ganvor::app
