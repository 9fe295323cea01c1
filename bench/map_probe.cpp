// Start-up of a dialog program through the X server: starts the program and
// times from the exec to the X server's report that a top-level window was
// mapped (MapNotify on the root window), then lets the program settle, ends
// it and reads its peak memory from the kernel (wait4's maximum resident set).
//   map_probe [--input FILE] PROGRAM ARG... : prints "MS KB" on one line
// The root's events are selected before the program starts, so no map can be
// missed; the wait is a poll on the X connection, so the time is exact to
// well under a millisecond (the scheduler's wake-up).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto MAPTIMEOUT = std::chrono::seconds(30);
constexpr auto QUIET = std::chrono::milliseconds(300);  // no processor time this long: settled
constexpr auto SETTLETIMEOUT = std::chrono::seconds(10);

// Waits for a top-level window to be mapped; false when none came in time or
// the program ended first.
bool wait_map(Display* d, pid_t child) {
  const auto deadline = Clock::now() + MAPTIMEOUT;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d)) return true;
    }
    int status;
    if (waitpid(child, &status, WNOHANG | WNOWAIT) == child) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

// Processor time the process has used so far, in clock ticks.
long long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < all.size()) {
    const size_t end = std::min(all.find(' ', at), all.size());
    fields.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  // Fields from the state on: utime and stime are the 12th and 13th.
  if (fields.size() < 13) return -1;
  return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
}

// Waits until the program has used no processor time for QUIET: it has drawn
// its window and waits for input.
void settle(pid_t pid) {
  const auto deadline = Clock::now() + SETTLETIMEOUT;
  long long last = cpu_ticks(pid);
  auto since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long long now = cpu_ticks(pid);
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= QUIET) {
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const char* input = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--input") == 0) {
    input = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: map_probe [--input FILE] PROGRAM ARG...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "map_probe: no X display\n");
    return 2;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, True);

  const int in = input ? open(input, O_RDONLY | O_CLOEXEC) : open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    std::perror("map_probe: the input");
    return 2;
  }
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("map_probe: fork");
    return 2;
  }
  if (child == 0) {
    dup2(in, STDIN_FILENO);
    const int out = open("/dev/null", O_WRONLY);
    dup2(out, STDOUT_FILENO);
    execvp(argv[first], argv + first);
    std::perror("map_probe: exec");
    _exit(127);
  }
  close(in);
  const bool mapped = wait_map(d, child);
  const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (mapped) settle(child);
  // Ended as a script's kill ends it; one that lingers is killed outright.
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  for (int i = 0; i < 100 && ended == 0; ++i) {
    ended = wait4(child, &status, WNOHANG, &usage);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    wait4(child, &status, 0, &usage);
  }
  XCloseDisplay(d);
  if (!mapped) {
    std::fprintf(stderr, "map_probe: %s mapped no window\n", argv[first]);
    return 1;
  }
  std::printf("%.2f %ld\n", ms, usage.ru_maxrss);
  return 0;
}
