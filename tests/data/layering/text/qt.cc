// Planted fault: Qt in the core.
#include <QString>
#include <string>
