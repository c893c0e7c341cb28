#include "platform/sound/module_player.h"

#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

struct ModuleData {
  openmpt::module player;
  std::string title;
  std::uint32_t orders;
  std::int64_t lengthMicroseconds;
};

namespace {

// libopenmpt tells its loader's warnings to a stream; the player keeps no log.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int character) override { return traits_type::not_eof(character); }
};
DiscardingBuffer discardingBuffer;
std::ostream silentLog(&discardingBuffer);

}  // namespace

ModuleData* moduleLoad(const char* fileName) {
  if (!fileName) return nullptr;
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return nullptr;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  try {
    auto* module = new ModuleData{openmpt::module(bytes.data(), bytes.size(), silentLog), {}, 0, 0};
    // No dither: a song renders to the same samples on every run (tests and `znk wav` rely on it).
    module->player.ctl_set_integer("dither", 0);
    module->title = module->player.get_metadata("title");
    module->orders = static_cast<std::uint32_t>(module->player.get_num_orders());
    // libopenmpt works the length out at load, up to where the song would start over.
    const double seconds = module->player.get_duration_seconds();
    if (seconds > 0.0 && seconds < 1e7) module->lengthMicroseconds = static_cast<std::int64_t>(seconds * 1e6);
    return module;
  } catch (const std::exception&) {
    return nullptr;
  }
}

const char* moduleTitle(const ModuleData* module) { return module->title.c_str(); }

std::uint32_t moduleOrderCount(const ModuleData* module) { return module->orders; }

std::int64_t moduleLengthMicroseconds(const ModuleData* module) { return module->lengthMicroseconds; }

void moduleRestart(ModuleData* module, bool loop) {
  module->player.set_repeat_count(loop ? -1 : 0);
  module->player.set_position_order_row(0, 0);
}

int moduleRender(ModuleData* module, int rate, int frames, std::int16_t* stereo) {
  return static_cast<int>(module->player.read_interleaved_stereo(rate, static_cast<std::size_t>(frames), stereo));
}

ModulePosition modulePosition(const ModuleData* module) {
  return {module->player.get_current_order(), module->player.get_current_pattern(), module->player.get_current_row()};
}

void moduleFree(ModuleData* module) { delete module; }
