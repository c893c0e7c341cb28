// The skin file: seven bare pictures at fixed offsets, placed where the player draws them.
#include <gtest/gtest.h>

#include "data/skin.h"
#include "state/player_state.h"
#include "support/captured_stderr.h"
#include "support/fixtures.h"

namespace {

// Writes a system.dat into a temporary folder, has loadSkin read it, and checks the pictures,
// positions and messages that come out. The results land in the global player, so each test starts
// from resetPlayerState. loadSkin takes no path: a test has to write its file under the bare name
// before the call, or leave it out to see the fallback. Damaged and special skins are made by
// altering the bytes makeSkin returns.
class Skin : public ::testing::Test {
 protected:
  void SetUp() override { resetPlayerState(); }
  TemporaryFolder folder;
};

// ASSERT_EQ leaves only this helper at the first wrong pixel, so a bad picture gives one failure
// instead of hundreds and the calling test goes on to the next picture.
void expectFilled(const Sprite& s, std::uint32_t colour, const char* name) {
  for (int i = 0; i < s.width * s.height; ++i) ASSERT_EQ(s.pixels[static_cast<std::size_t>(i)], colour) << name << " pixel " << i;
}

TEST_F(Skin, SevenColoursLandInSevenPictures) {
  const SkinColours c;
  writeFile("system.dat", makeSkin(c));
  loadSkin();
  EXPECT_EQ(player.background.pixels[0], c.background);
  // The first and the last of the 120,000 pixels bracket the picture: a wrong start or a short
  // read shows at one of them.
  EXPECT_EQ(player.background.pixels[400 * 300 - 1], c.background);
  expectFilled(player.armSprite, c.tonearm, "tonearm");
  expectFilled(player.knobSprite, c.knob, "knob");
  expectFilled(player.rightArrowOff, c.rightArrowOff, "rightArrowOff");
  expectFilled(player.rightArrowOn, c.rightArrowOn, "rightArrowOn");
  expectFilled(player.leftArrowOff, c.leftArrowOff, "leftArrowOff");
  expectFilled(player.leftArrowOn, c.leftArrowOn, "leftArrowOn");
}

TEST_F(Skin, PlacesTheSprites) {
  writeFile("system.dat", makeSkin());
  loadSkin();
  const Sprite& arm = player.armSprite;
  EXPECT_EQ(arm.mode, Rotated);
  EXPECT_EQ(arm.x, 222.0f);
  EXPECT_EQ(arm.y, 271.0f);
  EXPECT_EQ(arm.radius, 134.0f);
  // Both pivots are whole 128ths (19/128 and 65/128), which a float holds exactly, so comparing
  // with EXPECT_EQ is sound.
  EXPECT_EQ(arm.pivotX, 0.1484375f);
  EXPECT_EQ(arm.pivotY, 0.5078125f);
  struct Placed {
    const Sprite* sprite;
    float x, y;
    // x and y are the sprite's centre: a right arrow at x 390, 20 wide, covers columns 380 to 399,
    // the frame's right edge. The on and off pictures of an arrow share one place, so either
    // covers the other.
    int width, height;
  } placed[] = {{&player.knobSprite, 323, 196, 28, 18},   {&player.leftArrowOff, 10, 22, 20, 45},
                {&player.leftArrowOn, 10, 22, 20, 45},    {&player.rightArrowOff, 390, 22, 20, 45},
                {&player.rightArrowOn, 390, 22, 20, 45}};
  for (const Placed& p : placed) {
    EXPECT_EQ(p.sprite->mode, Blit);
    EXPECT_EQ(p.sprite->x, p.x);
    EXPECT_EQ(p.sprite->y, p.y);
    EXPECT_EQ(p.sprite->width, p.width);
    EXPECT_EQ(p.sprite->height, p.height);
    EXPECT_EQ(p.sprite->colorKey, 0x00FF0000u);
    EXPECT_EQ(p.sprite->frame, player.frameBuffer.pixels);
  }
  EXPECT_EQ(player.turntableX, 116.0f);
  EXPECT_EQ(player.turntableY, 172.0f);
  EXPECT_EQ(player.turntableRadius, 115.0f);
}

// The player starts with the knob's volume at the top, no icon dragged, the strip at its start and
// nothing playing; loading a skin loads pictures and leaves what plays and the controls alone.
TEST_F(Skin, LoadsOnlyTheSkin) {
  EXPECT_EQ(player.volume, 64);
  EXPECT_EQ(player.draggedSlot, -1);
  EXPECT_EQ(player.stripOffset, 0);
  EXPECT_EQ(player.pointerMode, Idle);
  EXPECT_EQ(player.sidActive, 0);
  EXPECT_EQ(player.moduleActive, 0);
  writeFile("system.dat", makeSkin());
  // Each value differs from the default checked above, so a reset inside loadSkin would show.
  player.volume = 10;
  player.draggedSlot = 5;
  player.stripOffset = 3;
  player.pointerMode = ArmDrag;
  player.sidActive = 1;
  player.moduleActive = 1;
  loadSkin();
  EXPECT_EQ(player.volume, 10);
  EXPECT_EQ(player.draggedSlot, 5);
  EXPECT_EQ(player.stripOffset, 3);
  EXPECT_EQ(player.pointerMode, ArmDrag);
  EXPECT_EQ(player.sidActive, 1);
  EXPECT_EQ(player.moduleActive, 1);
  // The flags were set by hand with no song behind them, so they are cleared before the global
  // player outlives this test.
  player.sidActive = player.moduleActive = 0;
}

// Red in a sprite lets the frame show; the same value in the background is drawn as red; a fourth
// byte other than 0 makes a red sprite pixel visible.
TEST_F(Skin, PureRedIsTransparentOnlyInSprites) {
  SkinColours c;
  c.background = 0x00FF0000;
  auto skin = makeSkin(c);
  const std::size_t knob = static_cast<std::size_t>(skinKnobOffset);
  for (std::size_t i = 0; i < 8; i += 4) {
    // Bytes run blue, green, red, fourth: the first pixel becomes 0x00FF0000, equal to the colour
    // key, and the second 0x01FF0000, which differs from it only in the top byte.
    skin[knob + i] = 0x00;
    skin[knob + i + 1] = 0x00;
    skin[knob + i + 2] = 0xFF;
    skin[knob + i + 3] = i == 0 ? 0x00 : 0x01;
  }
  writeFile("system.dat", skin);
  loadSkin();
  std::fill_n(player.frameBuffer.pixels, 400 * 300, 0x00ABCDEFu);
  player.knobSprite.draw();
  // The knob's top left pixel is at column 323 - 28 / 2 = 309, row 196 - 18 / 2 = 187.
  EXPECT_EQ(player.frameBuffer.pixels[187 * 400 + 309], 0x00ABCDEFu);
  EXPECT_EQ(player.frameBuffer.pixels[187 * 400 + 310], 0x01FF0000u);
  EXPECT_EQ(player.frameBuffer.pixels[187 * 400 + 311], c.knob);
  EXPECT_EQ(player.background.pixels[0], 0x00FF0000u);
}

TEST_F(Skin, MissingFileIsReportedAndLeavesEverythingTransparent) {
  captureStderr();
  loadSkin();
  const std::string said = capturedStderr();
  EXPECT_NE(said.find("system.dat"), std::string::npos);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  // The background falls back to 0, while the sprites are filled with their colour key and so draw
  // nothing.
  EXPECT_EQ(player.background.pixels[1234], 0u);
  expectFilled(player.armSprite, 0x00FF0000u, "tonearm");
  expectFilled(player.leftArrowOn, 0x00FF0000u, "leftArrowOn");
  EXPECT_EQ(player.volume, 64);
}

TEST_F(Skin, ShortFileKeepsWhatItHas) {
  auto skin = makeSkin();
  // 100 bytes are 25 pixels of 4 bytes: knob pixels 0 to 24 come from the file, and from 25 on the
  // colour key stays.
  skin.resize(static_cast<std::size_t>(skinKnobOffset) + 100);
  writeFile("system.dat", skin);
  captureStderr();
  loadSkin();
  const std::string said = capturedStderr();
  EXPECT_NE(said.find("742244"), std::string::npos) << said;
  expectFilled(player.armSprite, SkinColours{}.tonearm, "tonearm");
  EXPECT_EQ(player.knobSprite.pixels[24], SkinColours{}.knob);
  EXPECT_EQ(player.knobSprite.pixels[25], 0x00FF0000u);
  expectFilled(player.leftArrowOn, 0x00FF0000u, "leftArrowOn");
}

}  // namespace
