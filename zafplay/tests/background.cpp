/*
 * Starts a built program as a child process and turns its end into a RunResult; running, finish
 * and the destructor all act on the handle the constructor stores.
 */
#include "zafplay/tests/background.h"

namespace zafplay_test {

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd, const std::vector<std::string>& env,
                       const std::string& scratch) {
  zaftest::ChildSetup setup;
  setup.path = zaftest::bin_dir() + "/" + program;
  setup.args = args;
  setup.cwd = cwd;
  // An entry with an equals sign is set, even with nothing after it: A= goes to env_set, A to
  // env_unset.
  for (const std::string& e : env)
    (e.find('=') == std::string::npos ? setup.env_unset : setup.env_set).push_back(e);
  child_ = zaftest::start_child(setup, scratch + "/stdout", scratch + "/stderr");
}

Background::~Background() {
  if (running()) zaftest::wait_child(child_, 0);
}

bool Background::running() { return zaftest::child_running(child_); }

zaftest::RunResult Background::finish(int timeout_ms, bool& timed_out) {
  const zaftest::ChildResult c = zaftest::wait_child(child_, timeout_ms);
  timed_out = c.timed_out;
  zaftest::RunResult r;
  r.status = c.status;
  r.out = c.out;
  r.err = c.err;
  return r;
}

}  // namespace zafplay_test
