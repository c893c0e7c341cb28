/*
 * Passes samples between two threads through two counters that only grow between resets: a counter
 * modulo the capacity is the position, and their difference is the fill. Each side copies first
 * and then stores its own counter with release; the other side's acquire load therefore never
 * counts samples, or free space, before the copy is done.
 */
#include "platform/sound/stream_ring.h"

#include <algorithm>
#include <cstring>

void ringReset(StreamRing& ring, std::uint32_t capacity) {
  // At least 1, because the capacity is the divisor of every position.
  ring.capacity = std::clamp(capacity, 1u, ringStorageSamples);
  ring.written.store(0, std::memory_order_relaxed);
  ring.read.store(0, std::memory_order_relaxed);
}

std::uint32_t ringWrite(StreamRing& ring, const std::uint8_t* bytes, std::uint32_t count) {
  const std::uint64_t written = ring.written.load(std::memory_order_relaxed);
  const std::uint64_t read = ring.read.load(std::memory_order_acquire);
  const auto free = static_cast<std::uint32_t>(ring.capacity - (written - read));
  count = std::min(count, free);
  if (count == 0) return 0;
  const auto start = static_cast<std::uint32_t>(written % ring.capacity);
  // With capacity 10, written 8 and count 5, two samples go to the end and three to the start.
  const std::uint32_t first = std::min(count, ring.capacity - start);
  std::memcpy(ring.samples + start, bytes, first * sizeof(std::int16_t));
  std::memcpy(ring.samples, bytes + first * sizeof(std::int16_t), (count - first) * sizeof(std::int16_t));
  ring.written.store(written + count, std::memory_order_release);
  return count;
}

std::uint32_t ringRead(StreamRing& ring, std::int16_t* out, std::uint32_t count) {
  const std::uint64_t read = ring.read.load(std::memory_order_relaxed);
  const std::uint64_t written = ring.written.load(std::memory_order_acquire);
  count = std::min(count, static_cast<std::uint32_t>(written - read));
  if (count == 0) return 0;
  const auto start = static_cast<std::uint32_t>(read % ring.capacity);
  const std::uint32_t first = std::min(count, ring.capacity - start);
  std::memcpy(out, ring.samples + start, first * sizeof(std::int16_t));
  std::memcpy(out + first, ring.samples, (count - first) * sizeof(std::int16_t));
  ring.read.store(read + count, std::memory_order_release);
  return count;
}

std::uint32_t ringBuffered(const StreamRing& ring) {
  const std::uint64_t read = ring.read.load(std::memory_order_acquire);
  // Loaded after read, so it cannot be the smaller one and the difference cannot wrap below zero.
  const std::uint64_t written = ring.written.load(std::memory_order_acquire);
  return static_cast<std::uint32_t>(written - read);
}
