#pragma once
// The lane operations whose SSE2 and AVX2 intrinsics differ only in their name's prefix (P: _mm or
// _mm256) and integer-register suffix (S: si128 or si256), written once for both lane structs.
// Expanded inside each struct after its F and I types, so every operation is compiled for that
// struct's instruction set and calls exactly the intrinsic it names. The operations whose
// intrinsics differ otherwise (the compares, the integer multiply, the table reads) stay in the
// structs.

// clang-format off
#define FZ_LANE_OPS(P, S)                                                                    \
  static F zero() { return P##_setzero_ps(); }                                               \
  static F set1(float v) { return P##_set1_ps(v); }                                          \
  static F load(const float* p) { return P##_load_ps(p); }                                   \
  static void store(float* p, F v) { P##_store_ps(p, v); }                                   \
  static F add(F a, F b) { return P##_add_ps(a, b); }                                        \
  static F sub(F a, F b) { return P##_sub_ps(a, b); }                                        \
  static F mul(F a, F b) { return P##_mul_ps(a, b); }                                        \
  static F div(F a, F b) { return P##_div_ps(a, b); }                                        \
  static F andp(F a, F b) { return P##_and_ps(a, b); }                                       \
  static F orp(F a, F b) { return P##_or_ps(a, b); }                                         \
  static F andnot(F mask, F b) { return P##_andnot_ps(mask, b); }                            \
  static F absp(F a) { return P##_and_ps(a, P##_cast##S##_ps(P##_set1_epi32(0x7fffffff))); } \
  static int movemask(F a) { return P##_movemask_ps(a); }                                    \
  static I set1i(int32_t v) { return P##_set1_epi32(v); }                                    \
  static I loadi(const int32_t* p) { return P##_load_##S(reinterpret_cast<const I*>(p)); }   \
  static void storei(int32_t* p, I v) { P##_store_##S(reinterpret_cast<I*>(p), v); }        \
  static I addi(I a, I b) { return P##_add_epi32(a, b); }                                    \
  static I subi(I a, I b) { return P##_sub_epi32(a, b); }                                    \
  static I andi(I a, I b) { return P##_and_##S(a, b); }                                      \
  static I cmpgti(I a, I b) { return P##_cmpgt_epi32(a, b); }                                \
  static I cvtt(F a) { return P##_cvttps_epi32(a); }                                         \
  static F cvti(I a) { return P##_cvtepi32_ps(a); }
// clang-format on
