#!/usr/bin/env python3
"""Prints the side-by-side table of bench/peer.sh from its measurements: CPU in % of one core for
each number of notes (median of the repetitions, min-max in brackets), the cost per added voice
(least-squares slope over the note counts, min/median/max over the repetitions) and its ratio to
amsynth's in the same pass, the real-time path's cost alone (no peer running, as the renderer runs)
beside the renderer's, and the idle cost.

    peer_table.py RESULTS.tsv NAMES
"""

import statistics
import sys
from collections import defaultdict


def slope(points):
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    return sum((x - mx) * (y - my) for x, y in points) / sum((x - mx) ** 2 for x, _ in points)


def mmm(values):
    return min(values), statistics.median(values), max(values)


def main():
    rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
    names = dict(line.rstrip("\n").split(" ", 1) for line in open(sys.argv[2]) if line.strip())
    cpu = defaultdict(lambda: defaultdict(list))  # (system, program) -> notes -> [%]
    per_rep = defaultdict(lambda: defaultdict(list))  # (system, program) -> rep -> [(notes, %)]
    idle = {}
    xruns = 0
    for r in rows:
        system, program, rep = r[0], r[1], r[2]
        if rep == "idle":
            idle[(system, program)] = float(r[4])
            continue
        notes, pct = int(r[3]), float(r[4])
        cpu[(system, program)][notes].append(pct)
        per_rep[(system, program)][rep].append((notes, pct))
        if len(r) > 5 and r[5]:
            xruns += int(r[5]) if system in ("fenz", "alone") else 0

    def slopes(key):
        return [slope(p) for p in per_rep[key].values()]

    for program, name in names.items():
        am, fz, al, rd = ("amsynth", program), ("fenz", program), ("alone", program), ("render", program)
        print()
        print(f"{name} (program {program}) against amsynth's initial sound, in % of one core")
        print(f"{'notes':>6} | {'amsynth':>20} | {'FenzSynth real time':>20} | {'real time, alone':>20} | "
              f"{'FenzSynth renderer':>20}")
        for n in sorted(cpu[fz]):
            cells = []
            for key in (am, fz, al, rd):
                lo, med, hi = mmm(cpu[key][n]) if cpu[key][n] else (float("nan"),) * 3
                cells.append(f"{med:6.2f} ({lo:.2f}-{hi:.2f})")
            print(f"{n:>6} | {' | '.join(f'{c:>20}' for c in cells)}")
        s_am, s_fz, s_al, s_rd = slopes(am), slopes(fz), slopes(al), slopes(rd)
        print(f"{'per voice, min/median/max':<28} amsynth {'/'.join(f'{v:.4f}' for v in mmm(s_am))}")
        print(f"{'':<28} FenzSynth real time {'/'.join(f'{v:.4f}' for v in mmm(s_fz))}")
        if s_al:
            print(f"{'':<28} FenzSynth real time, alone {'/'.join(f'{v:.4f}' for v in mmm(s_al))}")
        print(f"{'':<28} FenzSynth renderer {'/'.join(f'{v:.4f}' for v in mmm(s_rd))}")
        ratio_rt = [f / a for f, a in zip(s_fz, s_am)]
        ratio_rd = [r / a for r, a in zip(s_rd, s_am)]
        print(f"ratio to amsynth per voice, min/median/max: real time {'/'.join(f'{v:.2f}' for v in mmm(ratio_rt))}, "
              f"renderer {'/'.join(f'{v:.2f}' for v in mmm(ratio_rd))}")
        if s_al:
            ratio_al = [a / r for a, r in zip(s_al, s_rd)]
            print(f"real time alone against the renderer per voice, min/median/max: "
                  f"{'/'.join(f'{v:.2f}' for v in mmm(ratio_al))}")
        print(f"idle: FenzSynth {idle.get(fz, float('nan')):.2f} %, amsynth {idle.get(am, float('nan')):.2f} %")
    if ("fenz", "no-midi") in idle:
        print(f"idle without FenzSynth's JACK MIDI ports: FenzSynth {idle[('fenz', 'no-midi')]:.2f} %, "
              f"amsynth {idle[('amsynth', 'no-midi')]:.2f} %")
    print(f"\nxruns counted by the player's JACK client: {xruns}")


if __name__ == "__main__":
    main()
