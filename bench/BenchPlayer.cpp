// fenz_bench_player: the benchmark's own JACK client. It plays a standard MIDI file (note and
// controller messages of any track, tempo changes honoured) from a JACK MIDI port, each message
// at its frame, to the ports named on the command line, and counts the server's xruns with
// jack_set_xrun_callback (the program's output does not count them). It stops after the file or --seconds,
// on SIGINT or SIGTERM, and prints "xruns N" and "cycles N".
//
//   fenz_bench_player [--seconds S] [--to PORT]... FILE.mid
//
// The server is the one JACK_DEFAULT_SERVER names; nothing starts one (JACK_NO_START_SERVER=1).

#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Turns the file into a list of messages stamped in sample frames before the audio starts, so the
// realtime callback has only to walk an index through it. The parser fills that list, main derives
// the stop frame from it and registers the callbacks, and activation then hands the list and its
// cursor to the process callback. From there the two threads meet through atomics: counters and a
// finish flag going out to main, which polls it together with the signal flag.
struct Message {
  uint64_t frame;
  uint8_t bytes[3];
  uint8_t size;
};

// The file's channel messages at their frames (tempo changes honoured), sorted by time.
bool readSmf(const std::vector<uint8_t>& d, double rate, std::vector<Message>& out, std::string& error) {
  // Reads n bytes big-endian without a bounds check, so callers make sure the range lies inside
  // the file first.
  auto be = [&d](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | d[at + static_cast<size_t>(i)];
    return v;
  };
  if (d.size() < 14 || std::memcmp(d.data(), "MThd", 4) != 0) return error = "not a standard MIDI file", false;
  const uint32_t division = be(12, 2);
  // With the top bit clear, division is ticks per quarter note; zero would divide by zero below.
  if (division == 0 || (division & 0x8000u)) return error = "time-code divisions are not played", false;
  struct Raw {
    uint64_t tick;
    Message m;
    bool tempo;
    uint32_t usPerQuarter;
  };
  std::vector<Raw> raw;
  // Uses the header's stated length, so a header longer than six bytes is still stepped over
  // whole.
  size_t at = 8 + be(4, 4);
  while (at + 8 <= d.size()) {
    const uint32_t len = be(at + 4, 4);
    // A track claiming more bytes than the file holds is cut at the file's end.
    const size_t end = std::min(d.size(), at + 8 + len);
    if (std::memcmp(&d[at], "MTrk", 4) != 0) {
      at = end;
      continue;
    }
    size_t p = at + 8;
    uint64_t tick = 0;
    uint8_t status = 0;
    while (p < end) {
      // Seven bits per byte, high bit meaning more follow: 0x81 0x48 gives 1 * 128 + 72 = 200
      // ticks.
      uint32_t delta = 0;
      while (p < end) {
        const uint8_t b = d[p++];
        delta = delta << 7 | (b & 0x7f);
        if (!(b & 0x80)) break;
      }
      tick += delta;
      if (p >= end) break;
      // A byte below 0x80 here is already data, so the previous status stays in force (running
      // status).
      if (d[p] & 0x80) status = d[p++];
      if (status == 0xff) {
        if (p + 1 >= end) break;
        const uint8_t type = d[p++];
        const uint8_t n = d[p++];
        if (type == 0x51 && n == 3 && p + 3 <= end) raw.push_back({tick, {}, true, be(p, 3)});
        // Other meta events are skipped by length; a length past the track just ends the loop.
        p += n;
      } else if (status == 0xf0 || status == 0xf7) {
        uint32_t n = 0;
        while (p < end) {
          const uint8_t b = d[p++];
          n = n << 7 | (b & 0x7f);
          if (!(b & 0x80)) break;
        }
        p += n;
      } else {
        const uint8_t kind = status & 0xf0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const uint8_t size = (kind == 0xc0 || kind == 0xd0) ? 2 : 3;
        if (p + size - 1 > end) break;
        Raw r{tick, {0, {status, d[p], size == 3 ? d[p + 1] : uint8_t{0}}, size}, false, 0};
        p += size - 1;
        raw.push_back(r);
      }
    }
    at = end;
  }
  // Tracks were appended one after another; a stable sort merges them while messages on the same
  // tick keep their file order.
  std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) { return a.tick < b.tick; });
  double seconds = 0.0, usPerQuarter = 500000.0;
  uint64_t lastTick = 0;
  for (const Raw& r : raw) {
    // Each gap is timed at the tempo in force before this event. At division 480 and 48000 Hz,
    // tick 480 falls at 0.5 s, frame 24000; if the tempo there becomes 250000, tick 960 falls at
    // 0.75 s, frame 36000.
    seconds += static_cast<double>(r.tick - lastTick) * usPerQuarter / 1e6 / division;
    lastTick = r.tick;
    if (r.tempo) {
      usPerQuarter = r.usPerQuarter;
      continue;
    }
    Message m = r.m;
    m.frame = static_cast<uint64_t>(seconds * rate + 0.5);
    out.push_back(m);
  }
  return true;
}

// Main fills messages, port and stopFrame before activation; next and frame then belong to the
// process callback.
struct Player {
  jack_port_t* port = nullptr;
  std::vector<Message> messages;
  size_t next = 0;
  uint64_t frame = 0;
  uint64_t stopFrame = 0;
  std::atomic<uint64_t> cycles{0};
  std::atomic<int> xruns{0};
  std::atomic<bool> done{false};
};

int process(jack_nframes_t n, void* arg) {
  auto* p = static_cast<Player*>(arg);
  void* buf = jack_port_get_buffer(p->port, n);
  // The port buffer must be cleared every cycle, even when nothing is due, before events are
  // written.
  jack_midi_clear_buffer(buf);
  const uint64_t end = p->frame + n;
  while (p->next < p->messages.size() && p->messages[p->next].frame < end) {
    const Message& m = p->messages[p->next++];
    // JACK wants offsets within the cycle: with frame at 512 and n = 256, a message at 600 goes
    // out at 88. The list's order keeps offsets ascending.
    const uint64_t at = m.frame > p->frame ? m.frame - p->frame : 0;
    jack_midi_event_write(buf, static_cast<jack_nframes_t>(at), m.bytes, m.size);
  }
  p->frame = end;
  p->cycles.fetch_add(1, std::memory_order_relaxed);
  // Checked once per cycle, so a stop frame of 48000 with 256-frame cycles is reached after 188
  // cycles.
  if (p->frame >= p->stopFrame) p->done.store(true, std::memory_order_release);
  return 0;
}

int xrun(void* arg) {
  static_cast<Player*>(arg)->xruns.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

std::atomic<bool> stopRequested{false};
void onSignal(int) {
  stopRequested.store(true);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1.0;
  std::vector<std::string> targets;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--to" && i + 1 < argc) {
      targets.push_back(argv[++i]);
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: fenz_bench_player [--seconds S] [--to PORT]... FILE.mid\n");
      return 2;
    } else {
      file = a;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: fenz_bench_player [--seconds S] [--to PORT]... FILE.mid\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators bypass the stream's state flags, so this catches a file that failed to open.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "fenz_bench_player: cannot read %s\n", file.c_str());
    return 1;
  }

  jack_status_t status;
  jack_client_t* client = jack_client_open("fenz-bench-player", JackNoStartServer, &status);
  if (!client) {
    std::fprintf(stderr, "fenz_bench_player: no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
    return 1;
  }
  Player p;
  const double rate = jack_get_sample_rate(client);
  std::string error;
  if (!readSmf(bytes, rate, p.messages, error)) {
    std::fprintf(stderr, "fenz_bench_player: %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  const uint64_t last = p.messages.empty() ? 0 : p.messages.back().frame;
  // Without --seconds, playing runs one second past the last message.
  p.stopFrame = seconds >= 0.0 ? static_cast<uint64_t>(seconds * rate) : last + static_cast<uint64_t>(rate);
  p.port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!p.port) {
    std::fprintf(stderr, "fenz_bench_player: cannot make a MIDI port\n");
    return 1;
  }
  jack_set_process_callback(client, process, &p);
  jack_set_xrun_callback(client, xrun, &p);
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  if (jack_activate(client) != 0) {
    std::fprintf(stderr, "fenz_bench_player: cannot activate\n");
    return 1;
  }
  // Connections follow activation because JACK refuses them for an inactive client.
  for (const std::string& t : targets) {
    const int r = jack_connect(client, jack_port_name(p.port), t.c_str());
    // EEXIST means the connection is already there; other failures are reported but do not end the
    // run.
    if (r != 0 && r != EEXIST) std::fprintf(stderr, "fenz_bench_player: cannot connect to %s\n", t.c_str());
  }
  while (!p.done.load(std::memory_order_acquire) && !stopRequested.load()) usleep(20000);
  // Callbacks hold the address of p, so they are stopped before the totals are read and p goes out
  // of scope.
  jack_deactivate(client);
  jack_client_close(client);
  std::printf("xruns %d\ncycles %llu\n", p.xruns.load(), static_cast<unsigned long long>(p.cycles.load()));
  return 0;
}
