// Planted fault: the renderer includes the window.
#include <QImage>

#include "ui/main_window.h"
