// Allowed: lower layers, the standard library, iconv.
#include <iconv.h>

#include <string>

#include "convert/border_set.h"
#include "text/gbk_text.h"
