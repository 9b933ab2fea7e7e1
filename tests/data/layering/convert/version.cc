// Planted fault: the core includes a generated header of the window.
#include "version.h"
