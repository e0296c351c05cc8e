// What the window program remembers from one run to the next, in the
// platform's usual place for a user's settings (the registry on Windows, a
// file under the user's configuration folder elsewhere).
#pragma once

#include <QString>

namespace ganvor::app {

// The download directory last chosen with "更改目录"; empty when none was.
QString rememberedDirectory();
void rememberDirectory(const QString& folder);

}  // namespace ganvor::app
