#!/usr/bin/env python3
"""Writes the MIDI files the side-by-side benchmark plays: N notes struck together and struck
again every 2 s (each held 1.9 s), for the given length, velocity 100, channel 1, with no sound
record (so each synthesizer plays its own chosen sound). The keys are the first N of the 128 in
bit-reversed order, so every chord spreads over the whole keyboard and each larger chord holds
the smaller ones.

    bench/make_chord_notes.py N SECONDS OUT.mid
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
from midi_bytes import END, header, track, vlq  # noqa: E402

TICKS_PER_SECOND = 1920  # 960 a quarter at 120 bpm
PERIOD, HOLD = 2 * TICKS_PER_SECOND, 2 * TICKS_PER_SECOND * 19 // 20


def keys(n):
    order = sorted(range(128), key=lambda k: int(f"{k:07b}"[::-1], 2))
    return order[:n]


def main():
    n, seconds, out = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    if not 1 <= n <= 128:
        sys.exit("N is 1..128")
    events = []
    for start in range(0, int(seconds * TICKS_PER_SECOND), PERIOD):
        for k in keys(n):
            events.append((start, 0x90, k, 100))
            events.append((start + HOLD, 0x80, k, 0))
    events.sort(key=lambda e: (e[0], e[1]))  # a key-off before a key-on at the same tick
    body = b"\x00\xFF\x51\x03\x07\xA1\x20"  # 500,000 us a quarter
    last = 0
    for tick, status, key, velocity in events:
        body += vlq(tick - last) + bytes([status, key, velocity])
        last = tick
    with open(out, "wb") as f:
        f.write(header() + track(body + END))


if __name__ == "__main__":
    main()
