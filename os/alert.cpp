// alert: shows a modal message box. Usage: alert --warning|--stop TEXT
// The text is always the second argument and is shown literally, even when it
// starts with "-". With a display the box is an xmessage window (the text goes
// through its standard input, never its command line); without one, or when
// xmessage cannot run, the text goes to standard error.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

int usage() {
  std::fputs("usage: alert --warning|--stop TEXT\n", stderr);
  return 2;
}

bool show_with_xmessage(const char* title, const std::string& text) {
  if (!std::getenv("DISPLAY")) return false;
  int in[2];
  if (pipe(in) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  char* argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-center"), const_cast<char*>("-title"),
                  const_cast<char*>(title),       const_cast<char*>("-buttons"), const_cast<char*>("OK"),
                  const_cast<char*>("-file"),     const_cast<char*>("-"),       nullptr};
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "xmessage", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  if (spawned != 0) {
    close(in[1]);
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(in[1], p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  close(in[1]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // xmessage exits with the button's value (101 for the first); 1 means it failed.
  return WIFEXITED(status) && WEXITSTATUS(status) != 1;
}

}  // namespace

int main(int argc, char** argv) {
  // An xmessage that ends before reading the text must not take us with it.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 3) return usage();
  const bool stop = std::strcmp(argv[1], "--stop") == 0;
  if (!stop && std::strcmp(argv[1], "--warning") != 0) return usage();
  const std::string text = argv[2];
  if (show_with_xmessage(stop ? "Error" : "Warning", text)) return 0;
  std::fprintf(stderr, "%s: %s\n", stop ? "Error" : "Warning", text.c_str());
  return 0;
}
