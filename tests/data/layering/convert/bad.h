// Planted fault: a layer below includes one above.
#include "settings/ini_store.h"
#include "text/gbk_text.h"
