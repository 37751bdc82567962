# The window layer: Qt Widgets classes of every subsystem in one static library, vazoz_gui,
# and the desktop program vazoz. Window files live beside the logic of their subsystem.
