/*
 * Converts between PNG data and PngImage's rows of four bytes a pixel, through libpng. Reading
 * takes a file whole into memory and decodes it from there; writing encodes to memory first and
 * touches the disk only once that has succeeded. A libpng failure jumps back into decodeRows or
 * encodeRows, which return false, and their callers then destroy the libpng structures on success
 * and failure alike. The reason travels in a PngErrors that the caller owns and libpng holds a
 * pointer to.
 */
#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace {

// libpng reports errors through a callback that must not return; it jumps back to the setjmp in
// decodeRows or encodeRows with the message kept here.
struct PngErrors {
  char message[200] = {};
  bool tooLarge = false;  // the message is the whole reason, not a fault of the file
};

// The text is copied before the jump, cut to 199 characters if longer. The jump runs no
// destructors, so code that can end up here must not hold objects that need them.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // warnings (odd ICC profiles and the like) change nothing we read

// offset never passes size, because readFromMemory checks before it advances; the subtraction
// there relies on this.
struct MemoryReader {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to offset, which could overflow: at offset 90 of
  // 100, a request for 20 exceeds the 10 left. png_error does not return, so nothing is copied
  // then.
  if (count > reader->size - reader->offset) png_error(png, "the file is cut short");
  std::memcpy(out, reader->bytes + reader->offset, count);
  reader->offset += count;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Memory needs no flush, but a null callback would make libpng use its stdio one, which takes the
// io pointer for a FILE.
void flushNothing(png_structp) {}

// Everything between setjmp and a possible longjmp uses objects made before the setjmp, so a
// failure destroys nothing half-made.
bool decodeRows(png_structp png, png_infop info, PngImage& image, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // Set before png_read_info, which applies the side limits when it reads the header.
  png_set_user_limits(png, pngMaxSide, pngMaxSide);
  // Ancillary chunks (text, ICC profiles, gamma and the like) change nothing we read, and libpng
  // would read each whole into memory first: a header claiming a 2 GB text chunk cost 2 GB before
  // the file was found cut short (its size limit is only a warning). So all of them are skipped;
  // PLTE and tRNS, which we use, are bounded by the format. The limits stay for what is still read.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  // Multiplied in 64 bits, since two sides of 65536 would wrap to 0 in 32. The check comes before
  // any pixel memory is reserved.
  const std::uint64_t pixels = static_cast<std::uint64_t>(png_get_image_width(png, info)) * png_get_image_height(png, info);
  if (pixels > static_cast<std::uint64_t>(pngMaxPixels)) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    errors->tooLarge = true;
    std::snprintf(errors->message, sizeof errors->message, "%u x %u pixels, more than the %lld a picture may have",
                  static_cast<unsigned>(png_get_image_width(png, info)), static_cast<unsigned>(png_get_image_height(png, info)),
                  static_cast<long long>(pngMaxPixels));
    png_longjmp(png, 1);
  }
  const png_byte colorType = png_get_color_type(png, info);
  const png_byte bitDepth = png_get_bit_depth(png, info);
  // These steps bring the colour types to 8-bit RGBA. A 16-bit grey file without tRNS, for
  // instance, is scaled to 8 bits, spread to three channels and given a filler byte.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Adds an opaque fourth byte only to rows without alpha; those with an alpha channel or tRNS
  // keep their own.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // From here the info describes the converted rows, not the file's, so the row size below can be
  // checked.
  png_read_update_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected pixel layout");
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  rows.resize(height);
  // The rows point into image.rgba, which must not be resized until reading is done. With a width
  // of 10, row 2 starts at byte 80.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels still fails.
  png_read_end(png, nullptr);
  return true;
}

bool encodeRows(png_structp png, png_infop info, const PngImage& image, PngChannels channels,
                std::vector<std::uint8_t>& packed, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto width = static_cast<png_uint_32>(image.width);
  const auto height = static_cast<png_uint_32>(image.height);
  const bool alpha = channels == PngChannels::Rgba;
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t pixelBytes = alpha ? 4 : 3;
  packed.resize(static_cast<std::size_t>(width) * height * pixelBytes);
  // For RGB each fourth byte is dropped: pixel 2 moves from byte 8 to byte 6. For RGBA this is a
  // plain copy.
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
    std::memcpy(packed.data() + i * pixelBytes, image.rgba.data() + i * 4, pixelBytes);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = packed.data() + static_cast<std::size_t>(y) * width * pixelBytes;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

// A PNG file is read whole; one larger than this is no picture an author means.
constexpr std::int64_t pngFileMaxBytes = 256 << 20;

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  InputFile file;
  const char* why = nullptr;
  if (!inputFileOpen(path.c_str(), file, &why)) {
    error = std::string("cannot open: ") + why;
    return false;
  }
  // Tested before the buffer is sized. The read is then skipped with got at 0, so the file is
  // closed in one place and only one error applies.
  const bool tooLarge = file.size > pngFileMaxBytes;
  if (!tooLarge) bytes.resize(static_cast<std::size_t>(file.size));
  const std::int64_t got = tooLarge ? 0 : inputFileRead(file, 0, bytes.data(), file.size);
  inputFileClose(file);
  if (tooLarge) error = "larger than " + std::to_string(pngFileMaxBytes >> 20) + " MB";
  if (got < 0) error = "cannot read it";
  if (tooLarge || got < 0) return false;
  // A read that gave fewer bytes than the size leaves no zero padding; the decoder sees the
  // shorter data.
  bytes.resize(static_cast<std::size_t>(got));
  return true;
}

}  // namespace

bool pngDecode(const std::uint8_t* bytes, std::size_t size, PngImage& image, std::string& error) {
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngErrors errors;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One test covers both failures, as info is also null when png is; the destroy call accepts a
  // null structure.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  MemoryReader reader{bytes, size, 0};
  png_set_read_fn(png, &reader, readFromMemory);
  std::vector<png_bytep> rows;
  const bool ok = decodeRows(png, info, image, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    error = errors.tooLarge ? std::string(errors.message) : std::string("not a readable PNG file: ") + errors.message;
    // decodeRows may have set the size and filled some rows before failing, so the caller gets an
    // empty image instead of part of one.
    image = PngImage{};
  }
  return ok;
}

bool pngRead(const std::string& path, PngImage& image, std::string& error) {
  std::vector<std::uint8_t> bytes;
  return readWholeFile(path, bytes, error) && pngDecode(bytes.data(), bytes.size(), image, error);
}

// An empty result means failure. The buffer must match the sides exactly, 24 bytes for 2 x 3,
// because encodeRows copies by the sides alone.
std::vector<std::uint8_t> pngEncode(const PngImage& image, PngChannels channels) {
  std::vector<std::uint8_t> out;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return out;
  PngErrors errors;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  png_set_write_fn(png, &out, writeToMemory, flushNothing);
  std::vector<std::uint8_t> packed;
  std::vector<png_bytep> rows;
  // The header and some rows may already be in out when encoding fails.
  if (!encodeRows(png, info, image, channels, packed, rows)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}

bool pngWrite(const std::string& path, const PngImage& image, PngChannels channels, std::string& error, bool replace) {
  const std::vector<std::uint8_t> bytes = pngEncode(image, channels);
  if (bytes.empty()) {
    error = "cannot encode a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " picture";
    return false;
  }
  PendingFile file;
  const char* why = nullptr;
  // A failed begin and a failed commit both fall through to the one message below; success is
  // reported only after the commit.
  if (pendingFileBegin(path.c_str(), file, &why)) {
    pendingFileWrite(file, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (pendingFileCommit(file, replace, &why)) return true;
  }
  error = std::string("cannot write: ") + why;
  return false;
}
