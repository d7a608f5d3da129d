// The scripted platform behind fake_platform.h. A pause with no key left to come would
// wait for ever: the fake ends the test program with a message instead.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "kom2zaf/preview/fake_platform.h"

namespace preview {
namespace {

// Polls with no key left before the fake gives up on a wait that cannot end.
constexpr long kHopelessPolls = 1000000;

// All of the fake's state sits in one object, so assigning a new Machine brings everything back to
// its defaults. The scripts are queues, used up from the front.
struct Machine {
  bool graphics = true;
  uint8_t mode = platform::kTextMode;
  std::array<fake::Colour, 256> dac{};
  std::array<uint8_t, platform::kScreenBytes> screen{};
  std::deque<fake::Key> keys;
  std::deque<int> clock;
  int clock_now = 0;
  int clock_reads = 0;
  std::deque<bool> ctrl;
  bool ctrl_then = false;
  // Counts polls made with no key left. Only reset clears it, so the limit covers the whole run
  // since then, not a single wait.
  long empty_polls = 0;
  std::string log;
  std::FILE* echo = nullptr;
};

Machine machine;

// The blank goes in front of every entry but the first, so a test can compare the log with one
// plain string.
void note(const std::string& entry) {
  if (!machine.log.empty()) machine.log += ' ';
  machine.log += entry;
  if (machine.echo) std::fprintf(machine.echo, "[%s]", entry.c_str());
}

}  // namespace

namespace fake {

void reset(bool graphics, uint8_t start_mode) {
  // This also drops the scripts and the echo stream, so script_keys, script_clock, script_ctrl and
  // echo_to have to be called after reset.
  machine = Machine{};
  machine.graphics = graphics;
  machine.mode = start_mode;
}

void script_keys(const std::vector<Key>& keys) { machine.keys.assign(keys.begin(), keys.end()); }
void script_clock(const std::vector<int>& hundredths) {
  machine.clock.assign(hundredths.begin(), hundredths.end());
}
void script_ctrl(const std::vector<bool>& answers, bool then) {
  machine.ctrl.assign(answers.begin(), answers.end());
  machine.ctrl_then = then;
}

// The reference is to the live log: later service calls lengthen it and reset empties it, so copy
// it to keep a snapshot.
const std::string& log() { return machine.log; }
void echo_to(std::FILE* stream) { machine.echo = stream; }
uint8_t mode() { return machine.mode; }
int clock_reads() { return machine.clock_reads; }
int keys_left() { return int(machine.keys.size()); }
Colour dac(uint8_t colour) { return machine.dac[colour]; }
std::span<const uint8_t, platform::kScreenBytes> screen() { return machine.screen; }

}  // namespace fake

namespace platform {

uint8_t get_display_mode() {
  note("get_mode");
  return machine.mode;
}

void set_display_mode(uint8_t mode) {
  char entry[16];
  std::snprintf(entry, sizeof entry, "set_mode:%02x", mode);
  note(entry);
  // A refused request has already been logged; the mode and the screen stay as they were.
  if (mode == kGraphicsMode && !machine.graphics) return;
  machine.mode = mode;
  // The old mode is not compared, so asking for the graphics mode again blanks the screen too.
  if (mode == kGraphicsMode) machine.screen.fill(0);
}

void set_dac_register(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue) {
  char entry[32];
  std::snprintf(entry, sizeof entry, "dac:%d:%d:%d:%d", colour, red, green, blue);
  note(entry);
  machine.dac[colour] = {red, green, blue};
}

std::span<uint8_t, kScreenBytes> screen_memory() { return machine.screen; }

int clock_hundredths() {
  if (!machine.clock.empty()) {
    machine.clock_now = machine.clock.front();
    machine.clock.pop_front();
  } else {
    // Carries on from the last reading: after a scripted 98 come 99 and 0. With no script, the
    // first read after reset gives 1.
    machine.clock_now = (machine.clock_now + 1) % 100;
  }
  ++machine.clock_reads;
  note("clock:" + std::to_string(machine.clock_now));
  return machine.clock_now;
}

bool key_waiting() {
  if (machine.keys.empty()) {
    if (++machine.empty_polls > kHopelessPolls) {
      std::fprintf(stderr, "fake platform: waiting for a key that was never scripted\n");
      std::abort();
    }
    return false;
  }
  fake::Key& next = machine.keys.front();
  // With polls_before at 2, two polls answer no, and the third and later ones answer yes until
  // read_char takes the key.
  if (next.polls_before > 0) {
    --next.polls_before;
    return false;
  }
  return true;
}

int read_char() {
  if (machine.keys.empty()) {
    std::fprintf(stderr, "fake platform: read a key that was never scripted\n");
    std::abort();
  }
  // A read does not look at polls_before: like a blocking read, it takes the next key even if
  // key_waiting has not announced it yet.
  int ch = machine.keys.front().ch;
  machine.keys.pop_front();
  note("read:" + std::to_string(ch));
  return ch;
}

// Each test uses up one scripted answer, so the number of calls matters as well as their order.
bool ctrl_held() {
  bool held = machine.ctrl_then;
  if (!machine.ctrl.empty()) {
    held = machine.ctrl.front();
    machine.ctrl.pop_front();
  }
  note(held ? "ctrl+" : "ctrl");
  return held;
}

// Scripted time moves only when the clock is read, so there is nothing to wait for.
void wait_briefly() {}

}  // namespace platform
}  // namespace preview
