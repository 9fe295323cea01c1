/*
 * Runs child processes through posix_spawn and collects their output, with the scratch folders,
 * file helpers and idle checks that go with them. Each Process has one reader thread, drain(),
 * which appends to stdout_ and stderr_ under mutex_ and signals changed_. The calling side reaps
 * the child through running() and keeps the result in status_, which has no lock, so those calls
 * belong on one thread. The destructor reaps the child, wakes the reader through stop_ and joins
 * it before closing the descriptors it polls.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// A child that ends before reading its input must not kill the test with SIGPIPE.
[[maybe_unused]] const bool ignore_sigpipe = [] {
  ::signal(SIGPIPE, SIG_IGN);
  // The variable exists to run this lambda during static initialisation. With the signal ignored,
  // write() fails with EPIPE, which write_input takes as the end.
  return true;
}();

void make_pipe(int fds[2]) {
  // O_CLOEXEC keeps these descriptors out of other children, where a stray write end would hold
  // off end of file. The dup2 copies made for the child lose the flag and survive exec.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Environment current_environment() {
  Environment env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    // Splits at the first '=', so A=b=c maps A to b=c.
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

Process::Process(const std::string& path, const std::vector<std::string>& argv, const ProcessOptions& options) {
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  make_pipe(stop_);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input_file.empty())
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // File actions run in order, so a relative input_file is opened before the folder changes and
  // resolves against ours.
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> entries;
  for (const auto& [name, value] : options.environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers lead into entries, which must be complete by now: growing it could move the
  // strings.
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Just our ends remain open. A write end of the output pipes kept here would stop the reader
  // from ever seeing end of file.
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (spawned != 0) {
    // The destructor does not run when a constructor throws, so the descriptors are closed here,
    // before the reader thread exists.
    pid_ = -1;
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
    close_fd(stop_[0]);
    close_fd(stop_[1]);
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
  }
  // The reader starts before input is written. Otherwise a child that answers while reading could
  // fill its output pipe and stop reading, and both sides would block.
  reader_ = std::thread([this] { drain(); });
  if (!options.input.empty()) write_input(options.input);
  if (options.close_input) close_input();
}

Process::~Process() {
  // Once status_ is set the child has been reaped, and its pid may belong to another process.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close_input();
  // A grandchild may still hold the output pipes; wake the reader instead of
  // waiting for their end.
  if (stop_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(stop_[1], &byte, 1);
  }
  // Joining comes before closing, since drain() may still be polling these descriptors.
  if (reader_.joinable()) reader_.join();
  close_fd(out_);
  close_fd(err_);
  close_fd(stop_[0]);
  close_fd(stop_[1]);
}

void Process::write_input(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  // A pipe may take part of the text, so p and left advance by what was accepted. After
  // close_input() in_ is -1 and nothing is written.
  while (in_ >= 0 && left > 0) {
    const ssize_t n = ::write(in_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child has closed its input
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Process::close_input() { close_fd(in_); }

void Process::drain() {
  bool out_open = true, err_open = true;
  char buffer[4096];
  while (out_open || err_open) {
    // poll() skips negative descriptors, so a stream that has ended drops out while the other is
    // still read.
    pollfd fds[3] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can arrive with data still in the pipe, so the stream counts as ended when read()
      // returns 0 or fails, not at the hang-up.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard lock(mutex_);
      if (n <= 0) (i == 0 ? out_open : err_open) = false;
      else (i == 0 ? stdout_ : stderr_).append(buffer, static_cast<size_t>(n));
      changed_.notify_all();
    }
  }
  // Reached from every way out of the loop, so waiters learn that no more output will come.
  std::lock_guard lock(mutex_);
  drained_ = true;
  changed_.notify_all();
}

std::string Process::output() const {
  std::lock_guard lock(mutex_);
  return stdout_;
}

std::string Process::errors() const {
  std::lock_guard lock(mutex_);
  return stderr_;
}

bool Process::wait_for_output(const std::string& text, milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The wait also ends when the output does, so the second search tells whether the text was
  // really there.
  return changed_.wait_for(lock, timeout,
                           [&] { return stdout_.find(text) != std::string::npos || drained_; }) &&
         stdout_.find(text) != std::string::npos;
}

bool Process::running() {
  if (status_ || pid_ <= 0) return false;
  int status;
  // A child can be reaped just once, so its decoded status is kept for later calls.
  const pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) status_ = decode_status(status);
  return !status_;
}

std::optional<int> Process::wait_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running() && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
  if (!status_) return std::nullopt;  // the destructor kills it
  // The child is gone; let the reader take what it left in the pipes.
  std::unique_lock lock(mutex_);
  // Bounded, because a grandchild may keep the pipes open after the child has ended.
  changed_.wait_for(lock, milliseconds(2000), [&] { return drained_; });
  return status_;
}

void Process::signal(int sig) {
  if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

Finished run_program(const std::string& path, const std::vector<std::string>& argv, const ProcessOptions& options,
                     milliseconds timeout) {
  Process p(path, argv, options);
  Finished f;
  // On timeout this is nullopt; the output so far is still copied, and p's destructor kills the
  // child on return.
  f.status = p.wait_exit(timeout);
  f.output = p.output();
  f.errors = p.errors();
  return f;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "movrala-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

IsolatedEnvironment::IsolatedEnvironment() {
  // create_directory leaves the mode to the umask, hence the explicit 0700 for the runtime folder.
  for (const char* folder : {"home", "config", "data", "cache", "state", "runtime"})
    std::filesystem::create_directory(scratch_.file(folder));
  ::chmod(scratch_.file("runtime").c_str(), 0700);
}

Environment IsolatedEnvironment::environment() const {
  Environment env = current_environment();
  // A desktop session's pointers into the user's own world.
  for (const char* name : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_SESSION_ID", "XDG_SESSION_TYPE",
                           "XDG_CURRENT_DESKTOP", "SESSION_MANAGER", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                           "LANGUAGE", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LC_COLLATE", "LC_TIME"})
    env.erase(name);
  env["HOME"] = home();
  env["XDG_CONFIG_HOME"] = scratch_.file("config");
  env["XDG_DATA_HOME"] = scratch_.file("data");
  env["XDG_CACHE_HOME"] = scratch_.file("cache");
  env["XDG_STATE_HOME"] = scratch_.file("state");
  env["XDG_RUNTIME_DIR"] = scratch_.file("runtime");
  env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";  // neither found nor autolaunched
  env["LANG"] = env["LC_ALL"] = "C.UTF-8";
  // In the sanitizer build: the X library's own leaks are not the program's
  // (tests/lsan.supp names them).
  const auto add = [&env](const char* name, const std::string& option) {
    // Options already set by the caller are kept: a=1 becomes a=1:suppressions=...
    std::string& value = env[name];
    value += (value.empty() ? "" : ":") + option;
  };
  add("LSAN_OPTIONS", "suppressions=" MOVRALA_LSAN_SUPPRESSIONS ":print_suppressions=0");
  return env;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text, bool executable) {
  {
    // The inner block flushes and closes the file before its mode changes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  if (executable) ::chmod(path.c_str(), 0755);
}

bool file_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  // The program name stands in parentheses and may itself hold spaces or ')', so the last ')' is
  // the one to trust. Two characters on, the text starts at field 3.
  const size_t paren = all.rfind(')');
  if (paren == std::string::npos) return -1;
  std::istringstream fields(all.substr(paren + 2));
  std::string f;
  long utime = 0, stime = 0;
  // Fields count from 1, as in proc(5): 14 is user time and 15 is system time.
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return utime + stime;
}

bool wait_idle(const Process& p, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  long last = cpu_ticks(p.pid());
  int still = 0;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(60));
    const long now = cpu_ticks(p.pid());
    // Three unchanged readings in a row are needed, about 180 ms at 60 ms each; any change starts
    // the count again. A process that is gone reads -1 every time and so counts as idle too.
    still = now == last ? still + 1 : 0;
    last = now;
    if (still >= 3) return true;
  }
  return false;
}

bool wait_for_line(Process& p, const std::string& line, milliseconds timeout) {
  // Newlines on both sides make it a whole-line match: "ready" is not found in "already", nor
  // before its own newline has arrived. The newline put before the output lets the first line
  // match.
  std::string whole(1, '\n');
  whole.append(line).push_back('\n');
  for (const auto deadline = Clock::now() + timeout;; std::this_thread::sleep_for(milliseconds(20))) {
    std::string out(1, '\n');
    out.append(p.output());
    if (out.find(whole) != std::string::npos) return true;
    // running() also reaps an ended child, and the stored status stays available to wait_exit().
    if (Clock::now() >= deadline || !p.running()) return false;
  }
}

}  // namespace testsupport
