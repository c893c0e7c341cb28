#include "data/catalog.h"
void scanPackages() {}
