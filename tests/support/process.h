// Child processes for tests: started directly (no shell) with a chosen
// environment and folder, standard input given through a pipe, standard
// output and error collected, and every wait bounded by a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The test process's environment as a map, to be changed and handed to a child.
using Environment = std::map<std::string, std::string>;
Environment current_environment();

struct ProcessOptions {
  std::string folder;        // working folder of the child; empty = ours
  Environment environment;   // complete environment of the child
  std::string input;         // written to its standard input
  bool close_input = true;   // close standard input once the input is written
  std::string input_file;    // when set, standard input is this file (say /dev/zero) instead of a pipe
};

// A running child. Its output is drained by a reader thread, so a chatty child
// never blocks on a full pipe. The destructor kills a child still running.
class Process {
 public:
  Process(const std::string& path, const std::vector<std::string>& argv, const ProcessOptions& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

  // Writes more to standard input, or closes it (end of input).
  void write_input(const std::string& text);
  void close_input();

  std::string output() const;   // standard output so far
  std::string errors() const;   // standard error so far

  // Waits until standard output holds `text` (true) or the deadline passes or
  // the output ends without it (false).
  bool wait_for_output(const std::string& text, milliseconds timeout);

  // Exit status, or nullopt when the child did not end in time (it is then
  // killed). A child ended by a signal gives 128 + the signal number.
  std::optional<int> wait_exit(milliseconds timeout);
  bool running();

  // Sends a signal to the child itself (never to a group).
  void signal(int sig);

 private:
  void drain();

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  int stop_[2] = {-1, -1};  // wakes the reader when the child's end is not awaited
  std::optional<int> status_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string stdout_, stderr_;
  bool drained_ = false;
  std::thread reader_;
};

// Runs a program to its end (killed at the deadline) and returns its exit
// status (nullopt on timeout) with its output.
struct Finished {
  std::optional<int> status;
  std::string output, errors;
};
Finished run_program(const std::string& path, const std::vector<std::string>& argv, const ProcessOptions& options,
                     milliseconds timeout = milliseconds(10000));

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A private world for the programs under test, so the suite runs the same
// on a bare machine and on a desktop: a scratch HOME with its own XDG
// folders (the runtime folder private, 0700), no session bus (SDL and the
// libraries it loads would otherwise find or autolaunch one), a fixed
// locale. Everything else comes from the test's own environment.
class IsolatedEnvironment {
 public:
  IsolatedEnvironment();
  IsolatedEnvironment(const IsolatedEnvironment&) = delete;
  IsolatedEnvironment& operator=(const IsolatedEnvironment&) = delete;

  Environment environment() const;
  std::string home() const { return scratch_.file("home"); }
  const std::string& scratch() const { return scratch_.path(); }

 private:
  TempFolder scratch_;
};

// Processor time process pid has used so far, in clock ticks; -1 when gone.
long cpu_ticks(pid_t pid);
// Waits until the program has used no processor time for a while: it has
// handled what it was sent and waits for input again.
bool wait_idle(const Process& p, milliseconds timeout = milliseconds(10000));
// Waits until the program's standard output holds `line` as a whole line.
bool wait_for_line(Process& p, const std::string& line, milliseconds timeout = milliseconds(10000));

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text, bool executable = false);
bool file_exists(const std::string& path);

}  // namespace testsupport
