// gzip copies through zlib's deflate (gzip_copy.h).
#include "gzip_copy.h"

#include <zlib.h>

bool gzipCopy(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& copy) {
  z_stream stream{};
  // windowBits 15 + 16: a gzip wrapper; without a gz_header set, its time is 0 and it has no name.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  copy.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = copy.data();
  stream.avail_out = static_cast<uInt>(copy.size());
  const int result = deflate(&stream, Z_FINISH);
  copy.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}
