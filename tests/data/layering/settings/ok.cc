// Allowed: lower layers, the standard library, iconv.
#include <iconv.h>

#include <string>

#include "convert/pages/border_set.h"
#include "text/gbk_text.h"
