#include "data/skin.h"
void loadSkin() {}
void loadBackground(const char*) {}
void readSkinImage(const char*, std::int32_t, Sprite&) {}
