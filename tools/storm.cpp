// storm: a seeded storm of random input (clicks, drags with held buttons,
// wheel notches, keys and typed text) sent with xdotool to one X window.
// The same seed, event count and window size give the same storm, so a
// fault it finds can be replayed.
//
//   storm [options] --window ID        storm a window on $DISPLAY
//   storm [options] --session PROGRAM [ARG...]
//                                      start a private Xvfb, run PROGRAM in a
//                                      scratch folder (also its HOME), storm
//                                      it, check it settles, end it with
//                                      Escape and check it ends with status 0
//   storm [options] --print            write the storm's xdotool commands
//
// Escape is never part of the storm: it ends the demo.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* USAGE =
    "usage: storm [--seed N] [--events N] [--delay MS] [--size WxH] [--batch N]\n"
    "             [--depth N] [--restart N] [--keep]\n"
    "             (--window ID | --print | --session PROGRAM [ARG...])\n"
    "  --seed N     the storm's seed (default 1)\n"
    "  --events N   how many events (default 1000)\n"
    "  --delay MS   pause after each event (default 20)\n"
    "  --size WxH   the area the pointer goes to (default: the window's size;\n"
    "               1024x768 with --print)\n"
    "  --batch N    events sent by one xdotool run (default 50)\n"
    "  --pid PID    with --window: a fault when that process is gone\n"
    "  --keep       with --session: keep the scratch folder\n"
    "  --depth N    with --session: the server's depth, 16 or 24 (default 24)\n"
    "  --restart N  with --session: end the program with Escape after every N\n"
    "               events and start it anew\n";

constexpr const char* CAPTION = "Movrala Demo";

struct TOPTIONS {
  uint64_t SEED = 1;
  long EVENTS = 1000;
  long DELAY = 20;
  long BATCH = 50;
  int WIDTH = 0, HEIGHT = 0;
  int DEPTH = 24;     // the private server's, with --session
  long RESTART = 0;  // with --session: events per run of the program, 0 = all
  std::string WINDOW;
  bool PRINT = false, KEEP = false;
  pid_t PID = 0;
  std::vector<std::string> PROGRAM;  // --session and what follows it
};

// ------------------------------------------------------------ the storm

// splitmix64: the same numbers from the same seed on every machine and
// library, which the standard distributions do not promise.
struct TRANDOM {
  uint64_t STATE;
  uint64_t next() {
    uint64_t z = (STATE += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

// Single keys and chords; every one is safe to send any time except that
// Escape, which ends the demo, is left out on purpose.
constexpr const char* KEYS[] = {
    "Tab",       "shift+Tab", "Return",     "KP_Enter",    "BackSpace", "Delete",  "Left",    "Right",
    "Up",        "Down",      "Home",       "End",         "Prior",     "Next",    "Insert",  "space",
    "ctrl+a",    "ctrl+c",    "ctrl+v",     "ctrl+x",      "ctrl+z",    "shift+Left", "shift+Right", "shift+Home",
    "shift+End", "ctrl+Left", "ctrl+Right", "minus",       "period",    "comma",   "plus",    "F1",
    "F2",        "F10",       "alt+f",      "alt+w",       "eacute",    "adiaeresis", "0",    "9",
    "a",         "z",         "Q",          "shift+space", "ctrl+Home", "ctrl+End", "KP_5",   "Menu",
};
constexpr const char TYPED[] = "abcxyzABQZ0123456789.-,";

struct TSTORM {
  TRANDOM R;
  int W, H;
  std::vector<std::string>* OUT;

  void line(const std::string& s) { OUT->push_back(s); }
  void move(int x, int y) { line("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y)); }
  void pause(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "sleep %d.%03d", ms / 1000, ms % 1000);
    line(text);
  }
  int LASTX = 0, LASTY = 0;
  // Half the time near the last place, as a user works in one window for a
  // while; else anywhere, a quarter of that near the top where the menu bar
  // and title bars are, so menus open often enough to be used.
  void somewhere(int& x, int& y) {
    if (R.below(2) == 0) {
      x = std::clamp(LASTX + R.between(-80, 80), 0, W - 1);
      y = std::clamp(LASTY + R.between(-50, 50), 0, H - 1);
    } else {
      x = R.below(W);
      y = R.below(4) == 0 ? R.below(std::min(H, 48)) : R.below(H);
    }
    LASTX = x, LASTY = y;
  }
  void click(int button) {
    int x, y;
    somewhere(x, y);
    move(x, y);
    if (R.below(3) == 0) {  // held long enough to be seen held
      line("mousedown " + std::to_string(button));
      pause(R.between(30, 250));
      line("mouseup " + std::to_string(button));
    } else {  // a tap: down and up back to back
      line("click " + std::string(R.below(6) == 0 ? "--repeat 2 --delay 60 " : "") + std::to_string(button));
    }
  }
  void drag() {
    int x, y;
    somewhere(x, y);
    move(x, y);
    const int button = R.below(8) == 0 ? 3 : 1;
    line("mousedown " + std::to_string(button));
    pause(R.between(20, 120));
    const int steps = R.between(2, 10);
    const int dx = R.between(-300, 300), dy = R.between(-200, 200);
    for (int i = 1; i <= steps; ++i) {
      // Held to the window's edges: a drag into the corner is a case too.
      move(std::clamp(x + dx * i / steps, 0, W - 1), std::clamp(y + dy * i / steps, 0, H - 1));
      pause(R.between(5, 40));
    }
    line("mouseup " + std::to_string(button));
  }
  void wheel() {
    int x, y;
    somewhere(x, y);
    move(x, y);
    const int notches = R.between(1, 6);
    line("click --repeat " + std::to_string(notches) + " --delay 20 " + (R.below(2) ? "4" : "5"));
  }
  void key() { line(std::string("key ") + KEYS[R.below(static_cast<int>(std::size(KEYS)))]); }
  void type() {
    std::string text;
    // The first letter is no dash, which xdotool would read as an option.
    text.push_back(TYPED[R.below(sizeof TYPED - 4)]);
    for (int n = R.below(8); n > 0; --n) text.push_back(TYPED[R.below(sizeof TYPED - 1)]);
    line("type --delay 15 " + text);
  }
  // A button held while another button, a wheel notch or a key comes.
  void chord() {
    int x, y;
    somewhere(x, y);
    move(x, y);
    line("mousedown 1");
    pause(R.between(20, 100));
    const int what = R.below(3);
    if (what == 0) line(std::string("click ") + (R.below(2) ? "3" : "2"));
    else if (what == 1) line(std::string("click ") + (R.below(2) ? "4" : "5"));
    else key();
    pause(R.between(10, 60));
    line("mouseup 1");
  }
  // Taps faster than anyone clicks.
  void burst() {
    int x, y;
    somewhere(x, y);
    move(x, y);
    line("click --repeat " + std::to_string(R.between(3, 8)) + " --delay " + std::to_string(R.between(1, 15)) + " 1");
  }
  void event() {
    const int pick = R.below(100);
    if (pick < 32) click(1);
    else if (pick < 36) click(R.below(2) ? 2 : 3);
    else if (pick < 50) drag();
    else if (pick < 60) wheel();
    else if (pick < 63) chord();
    else if (pick < 66) burst();
    else if (pick < 88) key();
    else type();
  }
};

// The storm's commands, event by event; %1 stands for the window.
std::vector<std::vector<std::string>> make_storm(const TOPTIONS& o) {
  TSTORM s{TRANDOM{o.SEED}, o.WIDTH, o.HEIGHT, nullptr};
  std::vector<std::vector<std::string>> events(static_cast<size_t>(o.EVENTS));
  for (auto& e : events) {
    s.OUT = &e;
    s.event();
    if (o.DELAY > 0) s.pause(static_cast<int>(o.DELAY));
  }
  return events;
}

// ------------------------------------------------------------ processes

struct TCHILD {
  pid_t PID = -1;
  std::optional<int> STATUS;  // once ended: exit status, 128 + signal
};

int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Starts argv[0] (found on PATH) with the environment given, in folder (empty:
// ours), standard input from in_fd, standard output to out_fd and standard
// error to err_fd (-1: ours).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int in_fd, int out_fd, int err_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : changes) replaced |= entry.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

bool alive(TCHILD& c) {
  if (c.STATUS) return false;
  int status = 0;
  if (waitpid(c.PID, &status, WNOHANG) == c.PID) {
    c.STATUS = decode(status);
    return false;
  }
  return true;
}

// Waits for the child's end until the deadline; false when it still runs.
bool wait_end(TCHILD& c, std::chrono::milliseconds timeout) {
  for (const auto deadline = Clock::now() + timeout; alive(c); std::this_thread::sleep_for(20ms))
    if (Clock::now() >= deadline) return false;
  return true;
}

// Runs a command to its end and gives its exit status and standard output.
int run(const std::vector<std::string>& argv, std::string* out = nullptr, const std::string& input = {}) {
  int in[2], pipe_out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(pipe_out, O_CLOEXEC) != 0) return -1;
  TCHILD c{spawn(argv, environment_with({}), {}, in[0], pipe_out[1]), std::nullopt};
  ::close(in[0]);
  ::close(pipe_out[1]);
  if (c.PID < 0) {
    ::close(in[1]);
    ::close(pipe_out[0]);
    return -1;
  }
  // A batch's script may be more than a pipe holds: it is written from a
  // thread of its own while the output is read here.
  std::thread writer([&] {
    size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(in[1]);
  });
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipe_out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(pipe_out[0]);
  writer.join();
  int status = 0;
  waitpid(c.PID, &status, 0);
  if (out) *out = text;
  return decode(status);
}

// Processor time used so far by pid, in clock ticks; -1 when it is gone.
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  const size_t paren = all.rfind(')');
  if (paren == std::string::npos) return -1;
  std::istringstream fields(all.substr(paren + 2));
  std::string f;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stol(f);
  return ticks;
}

// True once the process has used no processor time for half a second: it
// has handled everything it was sent and waits for events again.
bool settles(pid_t pid, std::chrono::milliseconds timeout) {
  long last = cpu_ticks(pid);
  const auto deadline = Clock::now() + timeout;
  for (int still = 0; Clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    const long now = cpu_ticks(pid);
    if (now < 0) return false;
    still = now == last ? still + 1 : 0;
    last = now;
    if (still >= 5) return true;
  }
  return false;
}

// ------------------------------------------------------------ sending

std::string find_window(std::chrono::milliseconds timeout) {
  for (const auto deadline = Clock::now() + timeout;; std::this_thread::sleep_for(100ms)) {
    std::string out;
    if (run({"xdotool", "search", "--name", std::string("^") + CAPTION + "$"}, &out) == 0 && !out.empty())
      return out.substr(0, out.find('\n'));
    if (Clock::now() >= deadline) return {};
  }
}

bool window_size(const std::string& window, int& w, int& h) {
  std::string out;
  if (run({"xdotool", "getwindowgeometry", "--shell", window}, &out) != 0) return false;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
  }
  return w > 0 && h > 0;
}

// Lets go of every button, so no press outlives the storm.
void release_buttons() {
  run({"xdotool", "-"}, nullptr, "mouseup 1\nmouseup 2\nmouseup 3\n");
}

// Sends the storm batch by batch; between batches `still_there` says whether
// the target lives. Gives the number of events sent, and whether the target
// lived to the end.
struct TSENT {
  long EVENTS;
  bool ALIVE;
};
template <class Check>
TSENT send_storm(const TOPTIONS& o, const std::vector<std::vector<std::string>>& events, Check still_there) {
  long sent = 0;
  for (size_t first = 0; first < events.size(); first += static_cast<size_t>(o.BATCH)) {
    if (!still_there()) return {sent, false};
    std::string script;
    const size_t last = std::min(events.size(), first + static_cast<size_t>(o.BATCH));
    for (size_t i = first; i < last; ++i)
      for (const std::string& l : events[i]) {
        std::string cmd = l;
        const size_t at = cmd.find("%1");
        if (at != std::string::npos) cmd.replace(at, 2, o.WINDOW);
        script += cmd + "\n";
      }
    // A command xdotool refuses ends its script: the storm would lose events.
    if (run({"xdotool", "-"}, nullptr, script) != 0)
      std::fprintf(stderr, "storm: xdotool failed in events %zu..%zu\n", first + 1, last);
    sent = static_cast<long>(last);
    if (sent % 500 < o.BATCH || sent == o.EVENTS) std::fprintf(stderr, "storm: %ld of %ld events sent\n", sent, o.EVENTS);
  }
  return {sent, still_there()};
}

// ------------------------------------------------------------ a session

struct TXVFB {
  TCHILD CHILD;
  std::string DISPLAY;
  ~TXVFB() {
    if (CHILD.PID > 0 && alive(CHILD)) {
      ::kill(CHILD.PID, SIGTERM);
      if (!wait_end(CHILD, 5000ms)) ::kill(CHILD.PID, SIGKILL), wait_end(CHILD, 5000ms);
    }
  }
};

// Xvfb picks a free display itself and writes its number once it listens.
bool start_xvfb(TXVFB& x, int w, int h, int depth) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(depth);
  // Its notes on displays taken already are no news.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  x.CHILD.PID = spawn({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
                      environment_with({}), {}, -1, fds[1], quiet);
  ::close(fds[1]);
  ::close(quiet);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  for (char c; x.CHILD.PID > 0 && poll(&p, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
  ::close(fds[0]);
  if (number.empty()) return false;
  x.DISPLAY = ":" + number;
  ::setenv("DISPLAY", x.DISPLAY.c_str(), 1);
  return true;
}

// A few files and folders, so file dialogs have something to show.
void fill_scratch(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "documents" / "old");
  std::filesystem::create_directories(folder / "pictures");
  std::ofstream(folder / "notes.txt") << "first line\nsecond line\n";
  std::ofstream(folder / "documents" / "letter.txt") << "Dear reader,\n";
  std::ofstream(folder / "pictures" / "empty.bmp");
}

struct TDEMO {
  TCHILD CHILD;
  std::filesystem::path LOG;
};

bool start_demo(TDEMO& d, const TOPTIONS& o, const std::filesystem::path& scratch, int round) {
  d.LOG = scratch / ("demo-" + std::to_string(round) + ".out");
  const int out = ::open(d.LOG.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string program = std::filesystem::absolute(o.PROGRAM[0]).string();
  std::vector<std::string> argv = o.PROGRAM;
  argv[0] = program;
  d.CHILD = TCHILD{spawn(argv, environment_with({{"HOME", scratch.string()}, {"DISPLAY", ::getenv("DISPLAY")}}),
                         scratch.string(), -1, out), std::nullopt};
  ::close(out);
  return d.CHILD.PID > 0;
}

std::string last_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Ends the demo with Escape: an open menu or edit may take the first ones.
bool end_with_escape(TDEMO& d) {
  for (int tries = 0; tries < 6; ++tries) {
    run({"xdotool", "key", "Escape"});
    if (wait_end(d.CHILD, 4000ms)) return true;
  }
  return false;
}

int session(TOPTIONS o) {
  TXVFB x;
  if (!start_xvfb(x, o.WIDTH > 0 ? o.WIDTH : 1024, o.HEIGHT > 0 ? o.HEIGHT : 768, o.DEPTH)) {
    std::fprintf(stderr, "storm: Xvfb did not start\n");
    return 1;
  }
  char pattern[] = "/tmp/storm-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::filesystem::path scratch = pattern;
  fill_scratch(scratch);
  std::fprintf(stderr, "storm: display %s, scratch folder %s\n", x.DISPLAY.c_str(), scratch.c_str());

  TDEMO demo;
  int round = 0;
  std::string fault;
  auto open_round = [&] {
    if (!start_demo(demo, o, scratch, ++round)) return false;
    o.WINDOW = find_window(60000ms);
    // The demo draws before it reads events; a storm into a window still
    // starting would only queue up.
    return !o.WINDOW.empty() && settles(demo.CHILD.PID, 60000ms);
  };
  if (!open_round()) fault = "the program shows no window";
  if (fault.empty() && (o.WIDTH <= 0 || o.HEIGHT <= 0) && !window_size(o.WINDOW, o.WIDTH, o.HEIGHT))
    fault = "the window has no size";
  // The end of a round: the program lives, settles, and ends on Escape with
  // status 0; empty when so, else the fault.
  auto end_round = [&](long done) -> std::string {
    release_buttons();
    const std::string at = " after event " + std::to_string(done);
    if (!alive(demo.CHILD)) return "the program ended with status " + std::to_string(*demo.CHILD.STATUS) + at;
    if (!settles(demo.CHILD.PID, 120000ms)) return "the program is still busy two minutes" + at + ": a hang";
    if (!end_with_escape(demo)) return "the program does not end on Escape" + at + ": a hang";
    if (*demo.CHILD.STATUS != 0) return "the program ended on Escape with status " + std::to_string(*demo.CHILD.STATUS) + at;
    return {};
  };
  long done = 0;
  const auto storm = make_storm(o);
  while (fault.empty() && done < o.EVENTS) {
    // With --restart N a round ends after every N events.
    const long end = o.RESTART > 0 ? std::min(o.EVENTS, (done / o.RESTART + 1) * o.RESTART) : o.EVENTS;
    TOPTIONS rest = o;
    std::vector<std::vector<std::string>> part(storm.begin() + done, storm.begin() + end);
    rest.EVENTS = static_cast<long>(part.size());
    const TSENT sent = send_storm(rest, part, [&] { return alive(demo.CHILD); });
    done += sent.EVENTS;
    if (sent.ALIVE) {
      if (done < o.EVENTS) {
        fault = end_round(done);
        if (fault.empty() && !open_round()) fault = "the program shows no window after a restart";
      }
      continue;
    }
    // Ended in the storm: only its own menu's Quit, with status 0, is no fault;
    // the storm then goes on with the program started anew.
    const std::string last = last_line(demo.LOG);
    if (demo.CHILD.STATUS == 0 && last == "menu: Desktop / Quit") {
      std::fprintf(stderr, "storm: the program quit through its menu after event %ld; started anew\n", done);
      if (!open_round()) fault = "the program shows no window after a restart";
      continue;
    }
    fault = "the program ended with status " + std::to_string(*demo.CHILD.STATUS) + " after event " +
            std::to_string(done) + " (last line: " + last + ")";
  }
  if (fault.empty()) fault = end_round(done);
  if (demo.CHILD.PID > 0 && alive(demo.CHILD)) {
    ::kill(demo.CHILD.PID, SIGKILL);
    wait_end(demo.CHILD, 5000ms);
  }
  if (!fault.empty()) {
    std::fprintf(stderr, "storm: FAULT with seed %llu, %ld events: %s; scratch folder %s kept\n",
                 static_cast<unsigned long long>(o.SEED), o.EVENTS, fault.c_str(), scratch.c_str());
    return 1;
  }
  std::printf("storm: seed %llu, %ld events, %d run(s) of the program: no fault, ended with status 0\n",
              static_cast<unsigned long long>(o.SEED), o.EVENTS, round);
  if (!o.KEEP) std::filesystem::remove_all(scratch);
  return 0;
}

// ------------------------------------------------------------ options

bool number(const char* text, long long lo, long long hi, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return *text && *end == '\0' && errno == 0 && value >= lo && value <= hi;
}

bool parse(int argc, char** argv, TOPTIONS& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--print") { o.PRINT = true; continue; }
    if (a == "--keep") { o.KEEP = true; continue; }
    if (a == "--session") {
      for (++i; i < argc; ++i) o.PROGRAM.emplace_back(argv[i]);
      if (o.PROGRAM.empty()) return error = "--session needs a program", false;
      break;
    }
    if (i + 1 >= argc) return error = a + " needs a value", false;
    const char* v = argv[++i];
    long long n = 0;
    if (a == "--seed" && number(v, 0, INT64_MAX, n)) o.SEED = static_cast<uint64_t>(n);
    else if (a == "--events" && number(v, 1, 100000000, n)) o.EVENTS = static_cast<long>(n);
    else if (a == "--delay" && number(v, 0, 10000, n)) o.DELAY = static_cast<long>(n);
    else if (a == "--batch" && number(v, 1, 100000, n)) o.BATCH = static_cast<long>(n);
    else if (a == "--pid" && number(v, 1, INT32_MAX, n)) o.PID = static_cast<pid_t>(n);
    else if (a == "--restart" && number(v, 1, 100000000, n)) o.RESTART = static_cast<long>(n);
    else if (a == "--depth" && number(v, 16, 24, n) && (n == 16 || n == 24)) o.DEPTH = static_cast<int>(n);
    else if (a == "--window" && number(v, 1, INT64_MAX, n)) o.WINDOW = v;
    else if (a == "--size") {
      if (std::sscanf(v, "%dx%d", &o.WIDTH, &o.HEIGHT) != 2 || o.WIDTH < 1 || o.HEIGHT < 1)
        return error = std::string("--size wants WxH, not ") + v, false;
    } else
      return error = "bad option or value: " + a + " " + v, false;
  }
  const int modes = o.PRINT + !o.WINDOW.empty() + !o.PROGRAM.empty();
  if (modes != 1) return error = "give one of --window, --print and --session", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  TOPTIONS o;
  std::string error;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (!parse(argc, argv, o, error)) {
    std::fprintf(stderr, "storm: %s\n%s", error.c_str(), USAGE);
    return 2;
  }
  if (o.PRINT) {
    if (o.WIDTH <= 0) o.WIDTH = 1024, o.HEIGHT = 768;
    for (const auto& e : make_storm(o))
      for (const auto& l : e) std::printf("%s\n", l.c_str());
    return 0;
  }
  if (!o.PROGRAM.empty()) return session(o);
  if (o.WIDTH <= 0 && !window_size(o.WINDOW, o.WIDTH, o.HEIGHT)) {
    std::fprintf(stderr, "storm: no window %s on %s\n", o.WINDOW.c_str(), ::getenv("DISPLAY") ? ::getenv("DISPLAY") : "");
    return 1;
  }
  const auto storm = make_storm(o);
  const TSENT sent = send_storm(o, storm, [&] { return o.PID == 0 || ::kill(o.PID, 0) == 0; });
  release_buttons();
  if (!sent.ALIVE) {
    std::fprintf(stderr, "storm: process %d is gone after event %ld\n", static_cast<int>(o.PID), sent.EVENTS);
    return 1;
  }
  return 0;
}
