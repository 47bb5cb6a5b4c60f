// The whole kernel for several voices at once, one voice per lane, written once over a vector
// type X (X::W lanes in X::F, 32-bit integers in X::I) and compiled for each instruction set
// (FZKernelLanes.cpp for SSE2, FZKernelLanesAvx2.cpp for AVX2). Every lane performs the scalar
// kernel's operations in the scalar kernel's order: IEEE single-precision adds, multiplies and
// divides, conversions and integer arithmetic give the same result in a lane as in a scalar
// register, and each branch becomes a select between both of its results (the rare slow phase
// wrap runs the scalar code for the lanes that need it). Table reads are loads of the same
// samples, by a gather where the instruction set has one, else one load per lane.
// Each voice's samples are added into the buffer one voice after another in queue order.
//
// Included only by those two files, after the headers below, inside an anonymous namespace.

#ifndef FZ_KERNEL_LANES_IMPL
#error "FZKernelLanesImpl.h is included by the lane kernels only"
#endif

namespace lanes {

using fzk::KernelJob;
using fzk::kNumSignals;
using fzk::kPass;

alignas(64) const float kSilentStep[fzk::kStepLen] = {};
const float kSilentTable[1] = {0.0f};

template <class X>
inline typename X::F select(typename X::F mask, typename X::F a, typename X::F b) {
  return X::orp(X::andp(mask, a), X::andnot(mask, b));
}

// fzk::tableIndex in lanes: nearest sample, ties to even, the end folded back to 0.
template <class X>
inline typename X::I tableIndex(typename X::F phase, typename X::I length) {
  const typename X::F shift = X::set1(8388608.0f);
  const typename X::I idx = X::cvtt(X::sub(X::add(phase, shift), shift));
  const typename X::I past = X::cmpgti(idx, X::subi(length, X::set1i(1)));
  return X::subi(idx, X::andi(past, length));
}

// fzk::wrapPhase in lanes.
template <class X>
inline typename X::F wrapPhase(typename X::F p, typename X::F len) {
  using F = typename X::F;
  const F zero = X::zero();
  const F down = X::sub(p, len), up = X::add(p, len);
  const F ge = X::cmpge(p, len), lt = X::cmplt(p, zero);
  F r = select<X>(ge, down, select<X>(lt, up, p));
  r = X::andnot(X::cmpunord(p, p), r);  // not a number: 0
  const F slow = X::orp(X::andp(ge, X::cmpge(down, len)), X::andp(lt, X::cmplt(up, zero)));
  if (X::movemask(slow) == 0) return r;
  alignas(32) float rv[X::W], dv[X::W], uv[X::W], lv[X::W];
  X::store(rv, r);
  X::store(dv, down);
  X::store(uv, up);
  X::store(lv, len);
  const int m = X::movemask(slow), g = X::movemask(ge);
  for (int l = 0; l < X::W; ++l)
    if (m & (1 << l)) rv[l] = fzk::wrapPhaseSlow((g & (1 << l)) ? dv[l] : uv[l], lv[l]);
  return X::load(rv);
}

// One table read per lane: a hardware gather from one base where the instruction set has it and
// every lane's table lies within its reach, else one load per lane.
template <class X>
inline typename X::F read(const float* const* tables, const float* base, bool gather, typename X::I offset,
                          typename X::I idx) {
  if constexpr (X::kGather) {
    if (gather) return X::gather(base, X::addi(offset, idx));
  }
  (void)base;
  (void)gather;
  (void)offset;
  alignas(32) int32_t iv[X::W];
  X::storei(iv, idx);
  return X::readEach(tables, iv);
}

template <class X>
struct Ladder {
  typename X::F xPrev, y1, y1Prev, y2, y2Prev, y3, y3Prev, y4;
};

// The memories of X::W voices from 8 rows of lanes (the voice's order), and back.
template <class X>
inline Ladder<X> loadLadder(const float* const* rows, int at) {
  return {X::load(rows[0] + at), X::load(rows[1] + at), X::load(rows[2] + at), X::load(rows[3] + at),
          X::load(rows[4] + at), X::load(rows[5] + at), X::load(rows[6] + at), X::load(rows[7] + at)};
}
template <class X>
inline void storeLadder(const Ladder<X>& s, float* const* rows, int at) {
  const typename X::F v[8] = {s.xPrev, s.y1, s.y1Prev, s.y2, s.y2Prev, s.y3, s.y3Prev, s.y4};
  for (int k = 0; k < 8; ++k) X::store(rows[k] + at, v[k]);
}

// fzk::saturate in lanes: x / |x| beyond the threshold, else x - x^3 / 6.
template <class X>
inline typename X::F saturate(typename X::F x) {
  using F = typename X::F;
  const F a = X::absp(x);
  const F hard = X::cmpge(a, X::set1(fzk::kSatThreshold));
  const F soft = X::sub(x, X::mul(X::mul(X::mul(x, x), x), X::set1(fzk::kSixth)));
  if (X::movemask(hard) == 0) return soft;
  return select<X>(hard, X::div(x, a), soft);
}

// One stage: y += g * (in * 10/13 + inPrev * 3/13 - y).
template <class X>
inline typename X::F stage(typename X::F y, typename X::F g, typename X::F in, typename X::F inPrev) {
  const typename X::F t = X::add(X::mul(in, X::set1(fzk::kNewWeight)), X::mul(inPrev, X::set1(fzk::kOldWeight)));
  return X::add(y, X::mul(g, X::sub(t, y)));
}

// fzk::ladderTick and fzk::ladderOutput in lanes; Mode "OFF" passes the mix through.
template <class X, int Mode>
inline typename X::F ladder(Ladder<X>& s, typename X::F m, typename X::F g, typename X::F r) {
  using F = typename X::F;
  if constexpr (Mode == fzk::kModeOff) {
    return m;
  } else {
    F x = m;
    if constexpr (Mode != fzk::kModeLPv1) x = X::add(x, X::mul(x, r));
    x = X::sub(x, X::mul(X::mul(X::set1(4.0f), r), s.y4));
    x = saturate<X>(x);
    s.y1 = stage<X>(s.y1, g, x, s.xPrev);
    s.xPrev = x;
    s.y2 = stage<X>(s.y2, g, s.y1, s.y1Prev);
    s.y1Prev = s.y1;
    s.y3 = stage<X>(s.y3, g, s.y2, s.y2Prev);
    s.y2Prev = s.y2;
    s.y4 = stage<X>(s.y4, g, s.y3, s.y3Prev);
    s.y3Prev = s.y3;
    if constexpr (Mode == fzk::kModeLP4 || Mode == fzk::kModeLPv1) {
      return s.y4;
    } else if constexpr (Mode == fzk::kModeLP2) {
      return s.y2;
    } else if constexpr (Mode == fzk::kModeHP4) {
      F f = X::sub(x, X::mul(X::set1(4.0f), s.y1));
      f = X::add(f, X::mul(X::set1(6.0f), s.y2));
      f = X::sub(f, X::mul(X::set1(4.0f), s.y3));
      return X::add(f, s.y4);
    } else if constexpr (Mode == fzk::kModeHP2) {
      return X::add(X::sub(x, X::mul(X::set1(2.0f), s.y1)), s.y2);
    } else if constexpr (Mode == fzk::kModeBP4) {
      const F f = X::sub(X::mul(X::set1(4.0f), s.y2), X::mul(X::set1(8.0f), s.y3));
      return X::add(f, X::mul(X::set1(4.0f), s.y4));
    } else {
      static_assert(Mode == fzk::kModeBP2, "one of the eight modes");
      return X::sub(X::mul(X::set1(2.0f), s.y1), X::mul(X::set1(2.0f), s.y2));
    }
  }
}

// One register's worth of voices: their state in lanes.
template <class X>
struct Group {
  typename X::F ph1, ph2, len1, len2;
  typename X::I ilen1, ilen2, seed;
  Ladder<X> filter;
  typename X::F c[kNumSignals];    // running signal values
  typename X::F inc[kNumSignals];  // their increments per sample
  const float* t1[X::W];
  const float* t2[X::W];
  // For a gather: every lane's tables as offsets in floats from the first lane's table 1.
  const float* base = nullptr;
  typename X::I off1, off2;
  bool gather = false;
};

// Table offsets from the group's first table, when all fit a gather's 32-bit indices.
template <class X>
inline void setUpGather(Group<X>& g, const int32_t* len1, const int32_t* len2) {
  g.base = g.t1[0];
  alignas(32) int32_t o1[X::W], o2[X::W];
  constexpr int64_t kReach = (int64_t{1} << 31) - 1;
  bool near = true;
  for (int l = 0; l < X::W; ++l) {
    const int64_t d1 = g.t1[l] - g.base, d2 = g.t2[l] - g.base;
    near = near && d1 >= -kReach && d1 + len1[l] <= kReach && d2 >= -kReach && d2 + len2[l] <= kReach;
    o1[l] = static_cast<int32_t>(d1);
    o2[l] = static_cast<int32_t>(d2);
  }
  g.gather = near;
  g.off1 = X::loadi(o1);
  g.off2 = X::loadi(o2);
}

// V registers of X::W lanes; lanes past n run on silence and are thrown away.
template <class X, int V, int Mode, bool Pulse, bool Ramp>
void render(const KernelJob* const* jobs, int n) {
  static_assert(V == 1 || V == 2, "one or two registers of lanes");
  using F = typename X::F;
  constexpr int W = X::W;
  constexpr int L = V * W;
  const float* steps[L];
  alignas(32) float ph1[L], ph2[L], len1[L], len2[L], mem[8][L];
  alignas(32) int32_t ilen1[L], ilen2[L], seed[L];
  Group<X> g[V];
  for (int l = 0; l < L; ++l) {
    Group<X>& gr = g[l / W];
    if (l < n) {
      const KernelJob& j = *jobs[l];
      steps[l] = j.steps;
      gr.t1[l % W] = j.osc1Table;
      gr.t2[l % W] = j.osc2Table;
      ph1[l] = *j.osc1Phase;
      ph2[l] = *j.osc2Phase;
      ilen1[l] = j.osc1Length;
      ilen2[l] = j.osc2Length;
      seed[l] = static_cast<int32_t>(*j.noiseSeed);
      for (int k = 0; k < 8; ++k) mem[k][l] = j.filterMemories[k];
    } else {
      steps[l] = kSilentStep;
      gr.t1[l % W] = gr.t2[l % W] = kSilentTable;
      ph1[l] = ph2[l] = 0.0f;
      ilen1[l] = ilen2[l] = 1;
      seed[l] = 0;
      for (int k = 0; k < 8; ++k) mem[k][l] = 0.0f;
    }
    len1[l] = static_cast<float>(ilen1[l]);
    len2[l] = static_cast<float>(ilen2[l]);
  }
  float* const rows[8] = {mem[0], mem[1], mem[2], mem[3], mem[4], mem[5], mem[6], mem[7]};
  for (int v = 0; v < V; ++v) {
    Group<X>& gr = g[v];
    gr.ph1 = X::load(ph1 + W * v);
    gr.ph2 = X::load(ph2 + W * v);
    gr.len1 = X::load(len1 + W * v);
    gr.len2 = X::load(len2 + W * v);
    gr.ilen1 = X::loadi(ilen1 + W * v);
    gr.ilen2 = X::loadi(ilen2 + W * v);
    gr.seed = X::loadi(seed + W * v);
    gr.filter = loadLadder<X>(rows, W * v);
    setUpGather<X>(gr, ilen1 + W * v, ilen2 + W * v);
  }

  float* out = jobs[0]->out;
  const int passes = jobs[0]->passes;
  const int perStep = jobs[0]->passesPerStep > 0 ? jobs[0]->passesPerStep : 1;
  const typename X::I noiseMul = X::set1i(static_cast<int32_t>(fzk::kNoiseMultiplier));
  const typename X::I noiseAdd = X::set1i(static_cast<int32_t>(fzk::kNoiseIncrement));
  alignas(32) float p0[kPass][L], p1[kPass][L];
  for (int p = 0; p < passes; ++p, out += 2 * kPass) {
    if (p % perStep == 0) {
      // The next control step of every lane.
      alignas(32) float sv[2 * kNumSignals][L];
      for (int l = 0; l < L; ++l) {
        const float* st = steps[l];
        for (int s = 0; s < kNumSignals; ++s) {
          sv[s][l] = st[fzk::kStepStart + s];
          sv[kNumSignals + s][l] = st[fzk::kStepIncrement + s];
        }
        if (l < n) steps[l] += fzk::kStepLen;
      }
      for (int v = 0; v < V; ++v)
        for (int s = 0; s < kNumSignals; ++s) {
          g[v].c[s] = X::load(sv[s] + W * v);
          g[v].inc[s] = X::load(sv[kNumSignals + s] + W * v);
        }
    }
    // Each voice's own samples up to the filter, register group by register group: the phases
    // and the noise seed stay in registers for the pass.
    alignas(32) F mv[V][kPass], gv[V][kPass], rv[V][kPass], a0[V][kPass], a1[V][kPass];
    for (int v = 0; v < V; ++v) {
      Group<X>& gr = g[v];
      F* c = gr.c;
      F ph1v = gr.ph1, ph2v = gr.ph2;
      typename X::I seedv = gr.seed;
      for (int i = 0; i < kPass; ++i) {
        if constexpr (Ramp)
          for (int s = 0; s < kNumSignals; ++s) c[s] = X::add(c[s], gr.inc[s]);
        // Oscillator 1: reads at the phase, then advances (a pulse reads a second saw pw ahead).
        F o1 = read<X>(gr.t1, gr.base, gr.gather, gr.off1, tableIndex<X>(ph1v, gr.ilen1));
        if constexpr (Pulse) {
          const F q = wrapPhase<X>(X::add(ph1v, c[fzk::kSigPulseOffset]), gr.len1);
          const F b = read<X>(gr.t1, gr.base, gr.gather, gr.off1, tableIndex<X>(q, gr.ilen1));
          o1 = X::add(X::sub(o1, b), c[fzk::kSigPulseDc]);
        }
        ph1v = wrapPhase<X>(X::add(ph1v, c[fzk::kSigInc1]), gr.len1);
        // Oscillator 2, its phase pushed on by oscillator 1 times the FM depth.
        const F o2 = read<X>(gr.t2, gr.base, gr.gather, gr.off2, tableIndex<X>(ph2v, gr.ilen2));
        ph2v = wrapPhase<X>(X::add(ph2v, c[fzk::kSigInc2]), gr.len2);
        ph2v = wrapPhase<X>(X::add(ph2v, X::mul(o1, c[fzk::kSigFm])), gr.len2);
        // Ring, levels and noise.
        F m = X::add(X::add(X::mul(X::mul(c[fzk::kSigRing], o1), o2), X::mul(c[fzk::kSigLevel1], o1)),
                     X::mul(c[fzk::kSigLevel2], o2));
        const F nz = X::cvti(seedv);
        seedv = X::addi(X::mulloi(seedv, noiseMul), noiseAdd);
        mv[v][i] = X::add(m, X::mul(c[fzk::kSigNoise], nz));
        gv[v][i] = c[fzk::kSigCutoffG];
        rv[v][i] = c[fzk::kSigFeedbackR];
        a0[v][i] = c[fzk::kSigGain0];
        a1[v][i] = c[fzk::kSigGain1];
      }
      gr.ph1 = ph1v;
      gr.ph2 = ph2v;
      gr.seed = seedv;
    }
    // The filters, in registers for the pass; the groups' chains are independent and interleave.
    Ladder<X> f0 = g[0].filter, f1 = g[V - 1].filter;
    for (int i = 0; i < kPass; ++i) {
      const F y0 = ladder<X, Mode>(f0, mv[0][i], gv[0][i], rv[0][i]);
      X::store(p0[i], X::mul(y0, a0[0][i]));
      X::store(p1[i], X::mul(y0, a1[0][i]));
      if constexpr (V == 2) {
        const F y1 = ladder<X, Mode>(f1, mv[1][i], gv[1][i], rv[1][i]);
        X::store(p0[i] + W, X::mul(y1, a0[1][i]));
        X::store(p1[i] + W, X::mul(y1, a1[1][i]));
      }
    }
    g[0].filter = f0;
    if constexpr (V == 2) g[1].filter = f1;
    // Added voice by voice in queue order, so every output sum keeps its order.
    for (int i = 0; i < kPass; ++i) {
      float a = out[i], b = out[kPass + i];
      for (int l = 0; l < n; ++l) {
        a += p0[i][l];
        b += p1[i][l];
      }
      out[i] = a;
      out[kPass + i] = b;
    }
  }

  for (int v = 0; v < V; ++v) {
    X::store(ph1 + W * v, g[v].ph1);
    X::store(ph2 + W * v, g[v].ph2);
    X::storei(seed + W * v, g[v].seed);
    storeLadder<X>(g[v].filter, rows, W * v);
  }
  for (int l = 0; l < n; ++l) {
    const KernelJob& j = *jobs[l];
    *j.osc1Phase = ph1[l];
    *j.osc2Phase = ph2[l];
    *j.noiseSeed = static_cast<uint32_t>(seed[l]);
    for (int k = 0; k < 8; ++k) j.filterMemories[k] = mem[k][l];
  }
}

template <class X, int V, int Mode>
void renderInForm(const KernelJob* const* jobs, int n) {
  const bool pulse = jobs[0]->pulse, ramp = jobs[0]->ramp;
  if (pulse)
    ramp ? render<X, V, Mode, true, true>(jobs, n) : render<X, V, Mode, true, false>(jobs, n);
  else
    ramp ? render<X, V, Mode, false, true>(jobs, n) : render<X, V, Mode, false, false>(jobs, n);
}

template <class X, int V>
void renderInMode(const KernelJob* const* jobs, int n) {
  switch (jobs[0]->filterMode) {
    case fzk::kModeLP4:
      renderInForm<X, V, fzk::kModeLP4>(jobs, n);
      break;
    case fzk::kModeLP2:
      renderInForm<X, V, fzk::kModeLP2>(jobs, n);
      break;
    case fzk::kModeHP4:
      renderInForm<X, V, fzk::kModeHP4>(jobs, n);
      break;
    case fzk::kModeHP2:
      renderInForm<X, V, fzk::kModeHP2>(jobs, n);
      break;
    case fzk::kModeBP4:
      renderInForm<X, V, fzk::kModeBP4>(jobs, n);
      break;
    case fzk::kModeBP2:
      renderInForm<X, V, fzk::kModeBP2>(jobs, n);
      break;
    case fzk::kModeLPv1:
      renderInForm<X, V, fzk::kModeLPv1>(jobs, n);
      break;
    case fzk::kModeOff:
      renderInForm<X, V, fzk::kModeOff>(jobs, n);
      break;
    default:
      for (int k = 0; k < n; ++k) fzk::renderJob(*jobs[k]);
      break;
  }
}

// Up to 2 X::W jobs: one register for up to X::W, two interleaved for more, so two independent
// chains keep the processor busy.
template <class X>
void renderUpTo2W(const KernelJob* const* jobs, int n) {
  if (n <= X::W)
    renderInMode<X, 1>(jobs, n);
  else
    renderInMode<X, 2>(jobs, n);
}

}  // namespace lanes
