// A single-producer single-consumer ring of 16-bit samples, without a lock: the program's thread
// writes, the mixer's thread reads. Storage is fixed and static; nothing is allocated.
//
//   ringReset(ring, capacity);                 // only while neither side touches the ring
//   ringWrite(ring, samples, count);           // producer: copies as many as fit, returns how many
//   ringRead(ring, out, count);                // consumer: copies as many as are there, returns how many
//   ringBuffered(ring);                        // either side: samples written and not yet read
#pragma once

#include <atomic>
#include <cstdint>

constexpr std::uint32_t ringStorageSamples = 1u << 17;  // 2.7 s at 48000 Hz

struct StreamRing {
  std::int16_t samples[ringStorageSamples];
  std::uint32_t capacity = 0;               // samples the ring may hold, at most ringStorageSamples
  std::atomic<std::uint64_t> written{0};    // samples ever written: the producer's only store
  std::atomic<std::uint64_t> read{0};       // samples ever read: the consumer's only store
};

void ringReset(StreamRing& ring, std::uint32_t capacity);
// `bytes` may be unaligned: samples are copied byte for byte, in native order.
std::uint32_t ringWrite(StreamRing& ring, const std::uint8_t* bytes, std::uint32_t count);
std::uint32_t ringRead(StreamRing& ring, std::int16_t* out, std::uint32_t count);
std::uint32_t ringBuffered(const StreamRing& ring);
