/*
 * Keeps the download directory in the user's settings under one key, opening a fresh QSettings for
 * each read and write.
 */
#include "app/settings.h"

#include <QSettings>

namespace ganvor::app {
namespace {

const QString kDirectoryKey = QStringLiteral("downloadDirectory");

QSettings userSettings() { return QSettings(QStringLiteral("ganvor"), QStringLiteral("ganvor")); }

}  // namespace

// A key never written reads as an invalid value, which toString gives as an empty string.
QString rememberedDirectory() { return userSettings().value(kDirectoryKey).toString(); }

void rememberDirectory(const QString& folder) { userSettings().setValue(kDirectoryKey, folder); }

}  // namespace ganvor::app
