// One frame of the player's scene drawn by our renderer and, in the same run, by two peers a user
// would pick instead: pixman (affine nearest-neighbour OVER composites) and SDL2's software
// renderer (SDL_RenderCopyEx with nearest scaling and alpha blending). The scene: a 400 x 300
// background copy, the record (a 256 x 256 picture as a 230 x 230 square turning about its centre at
// (116, 172)), the tonearm (a mostly transparent 256 x 256 picture as a 268 x 268 square about the
// pivot (0.1484375, 0.5078125) at (222, 271)) and eight 44 x 44 icons, with angles that change every
// frame and are never multiples of 90 degrees. Each element is also measured on its own.
//
// At the end the medians of all repetitions are printed side by side with the ratios of the peers'
// times to ours.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "render/frame_buffer.h"
#include "render/rasterizer.h"
#include "render/rotated_quad.h"
#include "render/sprite.h"

namespace {

// Texels of this value are holes: drawRotatedQuad receives it as its key, and withAlpha turns it
// into alpha 0 for the two peers.
constexpr std::uint32_t key = transparentColor;
constexpr int iconCount = 8;
constexpr int angleSteps = 97;  // frames before the angles repeat

// (x, y) is where the pivot lands on the screen, radius is half the square's side in pixels, and
// the pivot is measured from the picture's centre in half sides. The arm's pivot (0.1484375,
// 0.5078125) is thus texel (128 * 1.1484375, 128 * 1.5078125) = (147, 193).
struct Placement {
  float x, y, radius, pivotX, pivotY;
};

constexpr Placement recordPlacement{116.0f, 172.0f, 115.0f, 0.0f, 0.0f};
constexpr Placement armPlacement{222.0f, 271.0f, 134.0f, 0.1484375f, 0.5078125f};
// Centres run from x = 42 to x = 357. A turned icon's corners reach up to 31 pixels from its
// centre, so its square can cross the top edge of the frame and has to be clipped there.
Placement iconPlacement(int slot) { return {42.0f + 45.0f * slot, 22.0f, 22.0f, 0.0f, 0.0f}; }

// Angles of frame `frame`: the record turns, the arm sways, the icons wobble; none lands on a
// multiple of a quarter turn (0.0173 rad steps from odd offsets).
float recordAngle(int frame) { return 0.31f + 0.0173f * static_cast<float>(frame % angleSteps); }
// The sway stays within 0.004 rad of 0.15, about a quarter of a degree to each side.
float armAngle(int frame) { return 0.15f + 0.004f * std::sin(0.7f * static_cast<float>(frame % angleSteps)); }
// The factor 7 puts the slots at different angles in the same frame. The largest angle is 0.05 +
// 0.011 * 96 = 1.106 rad, short of a quarter turn.
float iconAngle(int frame, int slot) { return 0.05f + 0.011f * static_cast<float>((frame + 7 * slot) % angleSteps); }

// The same n always gives the same colour, so the pictures are identical in every run. The top
// byte is cleared, which leaves room for the alpha that withAlpha adds.
std::uint32_t hashPixel(std::uint32_t n) {
  n ^= n >> 16;
  n *= 0x7FEB352Du;
  n ^= n >> 15;
  n *= 0x846CA68Bu;
  return (n ^ (n >> 16)) & 0x00FFFFFFu;
}

// Pictures like the player's: a round label keyed outside its circle, and an arm that is a thin
// diagonal bar with a head, keyed everywhere else.
std::vector<std::uint32_t> labelTexture(std::uint32_t seed) {
  std::vector<std::uint32_t> t(65536);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      const int du = u - 128, dv = v - 128;
      // The ring number is at most 15 even in the corners (distance 181 / 12), and the checker bit
      // adds 0 or 32, so the sum stays below 64 and two seeds never share a hash input.
      const std::uint32_t ring = static_cast<std::uint32_t>(std::sqrt(du * du + dv * dv)) / 12;
      std::uint32_t pixel = hashPixel(seed * 64 + ring + ((u / 32 + v / 32) & 1) * 32);
      // A hash that happens to equal the key would punch a hole into the disc, so its lowest bit
      // is flipped.
      if (pixel == key) pixel ^= 1;
      // The disc covers about 77 % of the picture; the corners are holes.
      t[v * 256 + u] = du * du + dv * dv < 127 * 127 ? pixel : key;
    }
  return t;
}

std::vector<std::uint32_t> armTexture() {
  std::vector<std::uint32_t> t(65536, key);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      // The bar is the band around the diagonal u = v, 17 texels wide along a row. Bar and head
      // together fill less than 9 % of the picture, so this element mostly measures how quickly a
      // renderer gets past holes.
      const int along = u - v;
      const bool bar = along > -9 && along < 9 && u > 20 && u < 230;
      const bool head = u > 200 && u < 240 && v > 190 && v < 250;
      // The sum adds at most 0x3F to the lowest byte, 0xC0 + 0x3F = 0xFF, so it never carries into
      // the green.
      if (bar || head) t[v * 256 + u] = 0x00C0C0C0u + static_cast<std::uint32_t>((u + v) & 0x3F);
    }
  return t;
}

struct Scene {
  std::vector<std::uint32_t> background;
  std::vector<std::uint32_t> record;
  std::vector<std::uint32_t> arm;
  std::vector<std::uint32_t> icons[iconCount];
  Scene() : background(frameWidth * frameHeight), record(labelTexture(1)), arm(armTexture()) {
    for (int y = 0; y < frameHeight; ++y)
      for (int x = 0; x < frameWidth; ++x)
        background[y * frameWidth + x] = (static_cast<std::uint32_t>(x * 255 / frameWidth) << 16) |
                                         (static_cast<std::uint32_t>(y * 255 / frameHeight) << 8) | 0x40u;
    for (int i = 0; i < iconCount; ++i) icons[i] = labelTexture(10 + i);
  }
};

// The pictures are built once, on the first call, and all three renderers start from the same
// ones.
const Scene& scene() {
  static const Scene s;
  return s;
}

// Bits that can be combined: Whole is 1 + 2 + 4 + 8. The value travels as the benchmark's argument
// and comes back as the row key in RatioReporter.
enum Element { Background = 1, Record = 2, Arm = 4, Icons = 8, Whole = 15 };

// ---- ours -------------------------------------------------------------------------------------

struct Ours {
  FrameBuffer frame;
  // Each renderer draws in this order: background, record, arm, icons, each over the last. Without
  // the Background bit nothing clears the frame, so a single element is drawn over what earlier
  // frames left. n only selects the angles.
  void draw(int elements, int n) {
    const Scene& s = scene();
    if (elements & Background) std::memcpy(frame.pixels, s.background.data(), frameBytes);
    auto quad = [&](const std::vector<std::uint32_t>& texture, const Placement& p, float angle) {
      drawRotatedQuad(frameTarget(frame.pixels), texture.data(), p.x, p.y, p.radius, p.pivotX, p.pivotY, angle, key);
    };
    if (elements & Record) quad(s.record, recordPlacement, recordAngle(n));
    if (elements & Arm) quad(s.arm, armPlacement, armAngle(n));
    if (elements & Icons)
      for (int i = 0; i < iconCount; ++i) quad(s.icons[i], iconPlacement(i), iconAngle(n, i));
  }
  const std::uint32_t* pixels() const { return frame.pixels; }
};

// ---- pixman -----------------------------------------------------------------------------------

// a8r8g8b8 copy of a keyed picture: alpha 0 where the key is, opaque elsewhere.
std::vector<std::uint32_t> withAlpha(const std::vector<std::uint32_t>& picture) {
  std::vector<std::uint32_t> out(picture.size());
  // Alpha is either 0 with colour 0 or full, so the picture reads the same as premultiplied alpha,
  // which pixman expects, and as straight alpha, which SDL's blend mode expects.
  for (std::size_t i = 0; i < picture.size(); ++i) out[i] = picture[i] == key ? 0 : picture[i] | 0xFF000000u;
  return out;
}

// The pixman images refer to the memory of these vectors without copying it, so the vectors must
// not be resized or reassigned once the constructor has made the images.
struct Pixman {
  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(frameWidth * frameHeight);
  std::vector<std::uint32_t> background = scene().background;
  std::vector<std::uint32_t> record = withAlpha(scene().record);
  std::vector<std::uint32_t> arm = withAlpha(scene().arm);
  std::vector<std::uint32_t> icons[iconCount];
  pixman_image_t* target;
  pixman_image_t* backgroundImage;
  pixman_image_t* recordImage;
  pixman_image_t* armImage;
  pixman_image_t* iconImages[iconCount];

  static pixman_image_t* texture(std::vector<std::uint32_t>& pixels) {
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, pixels.data(), 1024);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Samples outside the picture are transparent, so compositing the whole bounding box leaves
    // the pixels beyond the turned square as they were.
    pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
    return image;
  }

  Pixman() {
    target = pixman_image_create_bits(PIXMAN_x8r8g8b8, frameWidth, frameHeight, frame.data(), frameRowBytes);
    backgroundImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, frameWidth, frameHeight, background.data(),
                                               frameRowBytes);
    recordImage = texture(record);
    armImage = texture(arm);
    for (int i = 0; i < iconCount; ++i) {
      // The vector is filled first, because texture() hands its data pointer to pixman.
      icons[i] = withAlpha(scene().icons[i]);
      iconImages[i] = texture(icons[i]);
    }
  }
  // This body runs before the vectors are destroyed, so no image outlives its pixels.
  ~Pixman() {
    for (pixman_image_t* image : iconImages) pixman_image_unref(image);
    pixman_image_unref(armImage);
    pixman_image_unref(recordImage);
    pixman_image_unref(backgroundImage);
    pixman_image_unref(target);
  }

  // The inverse of the quad's placement: texture = 128 (pivot + 1) + (128 / r) Rot(-angle) (screen - p),
  // composited over the square's bounding box.
  void quad(pixman_image_t* image, const Placement& p, float angle) {
    // scale is texels per screen pixel: 128 / 115 = 1.11 for the record, 128 / 22 = 5.8 for an
    // icon.
    const double c = std::cos(angle), s = std::sin(angle), scale = 128.0 / p.radius;
    const double m00 = scale * c, m01 = scale * s, m10 = -scale * s, m11 = scale * c;
    // The offsets are chosen so that the screen point p maps to the pivot's texel; for the arm,
    // (222, 271) maps to (147, 193).
    const double ox = 128.0 * (p.pivotX + 1.0) - (m00 * p.x + m01 * p.y);
    const double oy = 128.0 * (p.pivotY + 1.0) - (m10 * p.x + m11 * p.y);
    pixman_transform_t t;
    // The identity supplies the last row 0 0 1, which keeps the transform affine; only the upper
    // two rows are set below.
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(m00);
    t.matrix[0][1] = pixman_double_to_fixed(m01);
    t.matrix[0][2] = pixman_double_to_fixed(ox);
    t.matrix[1][0] = pixman_double_to_fixed(m10);
    t.matrix[1][1] = pixman_double_to_fixed(m11);
    t.matrix[1][2] = pixman_double_to_fixed(oy);
    pixman_image_set_transform(image, &t);
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    // Bit 0 of corner selects right or left, bit 1 bottom or top. The corners go through the
    // forward rotation, while the matrix above holds its inverse.
    for (int corner = 0; corner < 4; ++corner) {
      const double lx = (corner & 1) ? 1.0 : -1.0, ly = (corner & 2) ? 1.0 : -1.0;
      const double x = p.x + p.radius * ((lx - p.pivotX) * c - (ly - p.pivotY) * s);
      const double y = p.y + p.radius * ((lx - p.pivotX) * s + (ly - p.pivotY) * c);
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // Rounding outwards keeps partly covered pixels, then the box is cut to the frame. Icon 0 in
    // frame 0 (angle 0.05) reaches from y = -1.07, which floors to -2 and becomes 0.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(frameWidth, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(frameHeight, static_cast<int>(std::ceil(bottom)));
    if (x1 <= x0 || y1 <= y0) return;
    // The source origin equals the destination origin because the transform takes screen
    // coordinates; with 0, 0 the picture would be sampled from the wrong place.
    pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, target, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
  }

  void draw(int elements, int n) {
    if (elements & Background)
      pixman_image_composite32(PIXMAN_OP_SRC, backgroundImage, nullptr, target, 0, 0, 0, 0, 0, 0, frameWidth,
                               frameHeight);
    if (elements & Record) quad(recordImage, recordPlacement, recordAngle(n));
    if (elements & Arm) quad(armImage, armPlacement, armAngle(n));
    if (elements & Icons)
      for (int i = 0; i < iconCount; ++i) quad(iconImages[i], iconPlacement(i), iconAngle(n, i));
  }
  const std::uint32_t* pixels() const { return frame.data(); }
};

// ---- SDL2 software renderer ---------------------------------------------------------------------

struct Sdl {
  // The software renderer draws straight into this surface, so pixels() needs no read-back, and
  // the surface has to outlive the renderer.
  SDL_Surface* target;
  SDL_Renderer* renderer;
  SDL_Texture* backgroundTexture;
  SDL_Texture* recordTexture;
  SDL_Texture* armTexture;
  SDL_Texture* iconTextures[iconCount];

  // Needs the renderer to exist already. SDL_UpdateTexture copies the pixels, so the temporary
  // vectors from withAlpha may go away after the call.
  SDL_Texture* texture(const std::vector<std::uint32_t>& pixels, Uint32 format, int width, int height,
                       SDL_BlendMode blend) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(t, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
  }

  Sdl() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    target = SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(target);
    const Scene& s = scene();
    backgroundTexture = texture(s.background, SDL_PIXELFORMAT_RGB888, frameWidth, frameHeight, SDL_BLENDMODE_NONE);
    recordTexture = texture(withAlpha(s.record), SDL_PIXELFORMAT_ARGB8888, 256, 256, SDL_BLENDMODE_BLEND);
    armTexture = texture(withAlpha(s.arm), SDL_PIXELFORMAT_ARGB8888, 256, 256, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < iconCount; ++i)
      iconTextures[i] = texture(withAlpha(s.icons[i]), SDL_PIXELFORMAT_ARGB8888, 256, 256, SDL_BLENDMODE_BLEND);
  }
  ~Sdl() {
    // Textures belong to the renderer and go before it; the surface it draws into goes last.
    for (SDL_Texture* t : iconTextures) SDL_DestroyTexture(t);
    SDL_DestroyTexture(armTexture);
    SDL_DestroyTexture(recordTexture);
    SDL_DestroyTexture(backgroundTexture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }

  void quad(SDL_Texture* t, const Placement& p, float angle) {
    const float size = 2.0f * p.radius;
    // SDL turns about a point relative to the box's corner, in degrees. For the arm that point is
    // (153.89, 202.05), so the box starts at (68.11, 68.95) and the pivot lands on (222, 271).
    const SDL_FPoint centre{p.radius * (1.0f + p.pivotX), p.radius * (1.0f + p.pivotY)};
    const SDL_FRect box{p.x - centre.x, p.y - centre.y, size, size};
    SDL_RenderCopyExF(renderer, t, nullptr, &box, angle * 57.29577951308232, &centre, SDL_FLIP_NONE);
  }

  void draw(int elements, int n) {
    if (elements & Background) SDL_RenderCopy(renderer, backgroundTexture, nullptr, nullptr);
    if (elements & Record) quad(recordTexture, recordPlacement, recordAngle(n));
    if (elements & Arm) quad(armTexture, armPlacement, armAngle(n));
    if (elements & Icons)
      for (int i = 0; i < iconCount; ++i) quad(iconTextures[i], iconPlacement(i), iconAngle(n, i));
    // SDL may only queue the copies above; the flush makes the drawing happen inside the timed
    // iteration.
    SDL_RenderFlush(renderer);
  }
  const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(target->pixels); }
};

template <typename Renderer>
void drawFrames(Renderer& renderer, benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  // Each run starts at frame 0, so all renderers go through the same sequence of angles.
  int n = 0;
  for (auto _ : state) {
    renderer.draw(elements, n++);
    benchmark::DoNotOptimize(renderer.pixels());
    benchmark::ClobberMemory();
  }
}

template <typename Renderer>
void drawScene(benchmark::State& state) {
  // One renderer per type, kept across repetitions and built before the timed loop starts.
  static Renderer renderer;
  drawFrames(renderer, state);
}

// Ours with a given span loop; "ours" itself uses the fastest this processor has.
template <SpanLoopKind... kinds>
void drawOurs(benchmark::State& state) {
  static Ours renderer;
  // The fold stops at the first kind that useSpanLoop accepts, so the order of the template
  // arguments is the order of preference. It is asked again in each run, since interleaved runs of
  // the other variants ask for other kinds.
  const bool chosen = (useSpanLoop(kinds) || ...);
  if (!chosen) {
    state.SkipWithError("this processor lacks that span loop");
    return;
  }
  drawFrames(renderer, state);
}

void elementArguments(benchmark::internal::Benchmark* b) {
  // The name makes the argument read "element:15", the form that ReportRuns takes apart.
  b->ArgName("element");
  for (int e : {Whole, Background, Record, Arm, Icons}) b->Arg(e);
  b->Unit(benchmark::kMicrosecond);
}

// RatioReporter looks the medians up by these names, so a renamed benchmark drops out of its
// table.
BENCHMARK(drawOurs<SpanLoopKind::Avx512, SpanLoopKind::Avx2, SpanLoopKind::Portable>)
    ->Name("ours")
    ->Apply(elementArguments);
BENCHMARK(drawScene<Pixman>)->Name("pixman")->Apply(elementArguments);
BENCHMARK(drawScene<Sdl>)->Name("sdl2")->Apply(elementArguments);
BENCHMARK(drawOurs<SpanLoopKind::Avx2>)
    ->Name("ours_avx2")
    ->Arg(Whole)
    ->ArgName("element")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(drawOurs<SpanLoopKind::Portable>)
    ->Name("ours_portable")
    ->Arg(Whole)
    ->ArgName("element")
    ->Unit(benchmark::kMicrosecond);

const char* elementName(int e) {
  switch (e) {
    case Whole: return "whole frame";
    case Background: return "background copy";
    case Record: return "record 230x230";
    case Arm: return "tonearm 268x268";
    default: return "8 icons 44x44";
  }
}

// Prints, after the usual report, the median time per frame of each element and the peers' ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Medians exist only when a benchmark is repeated; with a single repetition nothing is
      // stored and Finalize prints no table.
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const std::string name = run.run_name.function_name;
      // "element:15" gives 15. Without a colon, find returns npos, npos + 1 wraps to 0 and the
      // whole text is parsed.
      const int element = std::stoi(run.run_name.args.substr(run.run_name.args.find(':') + 1));
      medians[element][name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (medians.empty()) return;
    std::printf("\nmedian us per frame      ours   pixman     sdl2   pixman/ours   sdl2/ours\n");
    for (int e : {Whole, Background, Record, Arm, Icons}) {
      auto& m = medians[e];
      // A filter on the command line may leave a renderer out. Checking with count first avoids a
      // made-up 0 from operator[] and a division by it.
      if (!m.count("ours") || !m.count("pixman") || !m.count("sdl2")) continue;
      std::printf("%-20s %8.1f %8.1f %8.1f %12.2fx %10.2fx\n", elementName(e), m["ours"], m["pixman"], m["sdl2"],
                  m["pixman"] / m["ours"], m["sdl2"] / m["ours"]);
    }
    auto& whole = medians[Whole];
    for (const char* variant : {"ours_avx2", "ours_portable"}) {
      if (!whole.count(variant) || !whole.count("pixman") || !whole.count("sdl2")) continue;
      std::printf("%-20s %8.1f %8s %8s %12.2fx %10.2fx\n", variant, whole[variant], "", "",
                  whole["pixman"] / whole[variant], whole["sdl2"] / whole[variant]);
    }
  }

 private:
  // Element, then benchmark name, to microseconds of real time per frame.
  std::map<int, std::map<std::string, double>> medians;
};

}  // namespace

// Without arguments: 20 repetitions in random order, so that no renderer is favoured by running
// first or last, and medians that a slow moment cannot move. Arguments given after these win.
int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=20", "--benchmark_enable_random_interleaving=true",
                            "--benchmark_min_time=0.05", "--benchmark_report_aggregates_only=true"};
  // The pointers refer to the strings in defaults, which live until main returns.
  for (std::string& d : defaults) arguments.push_back(d.data());
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  int count = static_cast<int>(arguments.size());
  // Builds the pictures now. Ours first reaches scene() inside draw, so otherwise its first timed
  // frame could include the work of making them.
  scene();
  benchmark::Initialize(&count, arguments.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
