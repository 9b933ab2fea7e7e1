// Allowed: the generated headers and Qt Widgets.
#include <QWidget>

#include "render/page_renderer.h"
#include "ui/publisher.h"
#include "version.h"
