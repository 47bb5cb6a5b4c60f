#!/usr/bin/env python3
"""Writes the MIDI file behind the renderer's timing: 64 overlapping notes, keys 36 to 99, one
starting every 40 ticks (1/48 s at 120 bpm), each held 2 s, velocity 76, with no sound record (so
the program named on the command line plays).

    bench/make_dense_notes.py OUT.mid
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
from midi_bytes import END, header, track, vlq  # noqa: E402

TICKS_PER_SECOND = 1920  # 960 a quarter at 120 bpm
STEP, HOLD, NOTES = 40, 2 * TICKS_PER_SECOND, 64

events = []
for i in range(NOTES):
    events.append((i * STEP, 0x90, 36 + i, 76))
    events.append((i * STEP + HOLD, 0x80, 36 + i, 0))
events.sort(key=lambda e: (e[0], e[1]))  # a key-off before a key-on at the same tick

body = b"\x00\xFF\x51\x03\x07\xA1\x20"  # 500,000 us a quarter
last = 0
for tick, status, key, velocity in events:
    body += vlq(tick - last) + bytes([status, key, velocity])
    last = tick

with open(sys.argv[1], "wb") as f:
    f.write(header() + track(body + END))
