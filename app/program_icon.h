// What the desktop knows the program by: its icon on every window and the name of its desktop
// entry (which desktops use to find the entry, and with it the icon, for its windows).
#pragma once

#include <QIcon>
#include <QString>

class QGuiApplication;

namespace vazoz {

// The base name of the desktop entry the package installs (vazoz.desktop).
QString DesktopEntryName();

// The icon drawn from the program's SVG (built into the program) at the sizes desktops ask for.
QIcon ProgramIcon();

// Gives every window of `app` the program's icon, and `app` the desktop entry's name.
void SetProgramIdentity(QGuiApplication& app);

}  // namespace vazoz
