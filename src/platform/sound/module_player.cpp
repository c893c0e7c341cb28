#include "platform/sound/module_player.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/file_system.h"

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

// As large as a module the program copies out of a package (64 MiB).
constexpr std::int64_t moduleFileMaxBytes = 64 << 20;

}  // namespace

bool moduleProbe(const std::uint8_t* header, std::size_t size, std::uint64_t fileSize) {
  try {
    return openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, reinterpret_cast<const std::byte*>(header),
                                      size, fileSize) != openmpt::probe_file_header_result_failure;
  } catch (const std::exception&) {
    return true;  // no answer is not a refusal: the load decides
  }
}

ModuleData* moduleLoad(const char* fileName) {
  if (!fileName) return nullptr;
  // Only a regular file of at most the program's module limit: a FIFO or a device put under the
  // name can neither block the load nor make it read without end.
  InputFile file;
  if (!inputFileOpen(fileName, file, nullptr)) return nullptr;
  std::vector<char> bytes;
  const bool fits = file.size <= moduleFileMaxBytes;
  if (fits) {
    bytes.resize(static_cast<std::size_t>(file.size));
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, inputFileRead(file, 0, bytes.data(), file.size))));
  }
  inputFileClose(file);
  if (!fits) return nullptr;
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
