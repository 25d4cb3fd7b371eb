// PNG's Paeth predictor, as libpng computes it (ties go to the left, then to the one above), on one
// sample and on eight 16-bit lanes at once (SSE2, which every x86-64 has).
#pragma once

#include <emmintrin.h>

#include <cstdlib>

namespace vorlanta::imaging {

inline int PaethOf(int a, int b, int c) {
  const int p = b - c, q = a - c;
  const int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

// a: the sample to the left, b: above, c: above to the left.
inline __m128i PaethOf(__m128i a, __m128i b, __m128i c) {
  const __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c);
  const __m128i pa = Abs16(p), pb = Abs16(q), pc = Abs16(_mm_add_epi16(p, q));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i notB = _mm_cmpgt_epi16(pb, pc);
  const __m128i bc = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
  return _mm_or_si128(_mm_and_si128(notA, bc), _mm_andnot_si128(notA, a));
}

}  // namespace vorlanta::imaging
