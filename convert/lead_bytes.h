// Finding the lead bytes of two-byte characters 64 bytes at a time, for the
// walks over GBK text that replace characters (traditional.cc,
// word_dictionary.cc). Internal to convert/.
//
// Chinese text switches between one- and two-byte characters every few
// characters, so a walk that branches on every lead byte mispredicts all
// the time. Instead the lead bytes of 64 bytes at once come out of bit
// arithmetic: every byte below 0x80 ends a character (a one-byte character
// or a trail), so a run of bytes 0x80..0xFF after one starts on a
// character, and its leads are the bytes at even distance from the run's
// start.
#ifndef CALVANE_CONVERT_LEAD_BYTES_H_
#define CALVANE_CONVERT_LEAD_BYTES_H_

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calvane::lead_bytes {

// Bit k set where byte k of the 64 at p is 0x80 or above.
inline uint64_t highBytes(const unsigned char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(bytes))}
            << (16 * k);
  }
#else
  for (int word = 0; word < 8; ++word) {
    uint64_t w;
    std::memcpy(&w, p + 8 * word, 8);
    if constexpr (std::endian::native == std::endian::big) {
      w = __builtin_bswap64(w);
    }
    // Gathers the top bit of every byte into the top byte, byte k at bit k.
    const uint64_t tops = (w >> 7) & 0x0101010101010101ULL;
    mask |= ((tops * 0x0102040810204080ULL) >> 56) << (8 * word);
  }
#endif
  return mask;
}

// Bit k set where byte k of the 64 at p is the lead byte of a two-byte
// character. startsWithTrail: p[0] is the trail of a lead before p (the
// previous block's bit 63).
// REQUIRES: p starts a character, or p[-1] is a lead and startsWithTrail.
inline uint64_t leads(const unsigned char* p, bool startsWithTrail) {
  constexpr uint64_t kEvenBits = 0x5555555555555555ULL;
  uint64_t high = highBytes(p);
  if (startsWithTrail) high &= ~uint64_t{1};
  const uint64_t runStarts = high & ~(high << 1);
  const uint64_t evenStarts = runStarts & kEvenBits;
  // Adding a run's lowest bit clears the run, so the bits that change
  // (within high) are the runs that start at an even position.
  const uint64_t evenRuns = ((high + evenStarts) ^ high) & high;
  return (evenRuns & kEvenBits) | (high & ~evenRuns & ~kEvenBits);
}

}  // namespace calvane::lead_bytes

#endif  // CALVANE_CONVERT_LEAD_BYTES_H_
