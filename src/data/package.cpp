#include "data/package.h"
const char* const songTags[5] = {"FTR2", "STR3", "ITR2", "PTR2", "SIDP"};
std::int32_t readPackage(Package&) { return 0; }
void drawGrooves(Package&) {}
