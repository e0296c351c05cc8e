// The controls of a window definition made as Qt widgets: each with its
// name as object name, its place, caption, font, first state, picture and
// pointer, inside its group box or the window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "frontend/window_definition.h"

namespace ganvor::app {

QString fromUtf8(std::string_view text);

// Makes the window's controls; what a control's action does is act's.
void buildControls(QWidget& window, const frontend::WindowDefinition& definition,
                   const std::function<void(frontend::Action)>& act);

// The window's size and first place from its definition, fixed.
void placeWindow(QWidget& window, const frontend::WindowDefinition& definition);

}  // namespace ganvor::app
