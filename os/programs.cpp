// Threads and programs: CREATETHREAD on std::thread, EXECUTE on posix_spawnp
// (no shell, so nothing in a command line is expanded or chained).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "os/os.h"

extern char** environ;

namespace os {

namespace {

struct TTHREADS {
  std::mutex MUTEX;
  std::map<uint32_t, std::thread> RUNNING;
  uint32_t NEXT = 1;
};

// Never destroyed: a thread nobody joined must not end the program at exit
// (a joinable std::thread's destructor would).
TTHREADS& threads() {
  static auto* t = new TTHREADS;
  return *t;
}

}  // namespace

uint32_t CREATETHREAD(void* routine, void* parameter, uint32_t) {
  if (routine == nullptr) return 0;
  const auto run = reinterpret_cast<TTHREADROUTINE>(routine);
  TTHREADS& t = threads();
  std::lock_guard lock(t.MUTEX);
  uint32_t handle = t.NEXT;
  while (handle == 0 || t.RUNNING.count(handle) != 0) ++handle;
  try {
    t.RUNNING.emplace(handle, std::thread(run, parameter));
  } catch (const std::system_error&) {
    return 0;  // no thread could be started
  }
  t.NEXT = handle + 1;
  return handle;
}

bool JOINTHREAD(uint32_t handle) {
  std::thread thread;
  {
    TTHREADS& t = threads();
    std::lock_guard lock(t.MUTEX);
    const auto it = t.RUNNING.find(handle);
    if (it == t.RUNNING.end()) return false;
    thread = std::move(it->second);
    t.RUNNING.erase(it);
  }
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();  // a thread cannot wait for itself
    return false;
  }
  thread.join();
  return true;
}

void DISABLETHREADLIBRARYCALLS(uint32_t) {}

namespace {

// A command line's words: blanks and TABs separate them, single or double
// quotes keep blanks inside one; nothing else is special.
std::vector<std::string> command_words(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool inword = false;
  char quote = 0;
  for (const char c : command) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inword = true;
    } else if (c == ' ' || c == '\t') {
      if (inword) words.push_back(word);
      word.clear();
      inword = false;
    } else {
      word += c;
      inword = true;
    }
  }
  if (inword) words.push_back(word);
  return words;
}

}  // namespace

bool EXECUTE(const SHORTSTRING& command, uint32_t value) {
  const std::vector<std::string> words = command_words(command.view());
  if (words.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  std::fflush(stdout);
  pid_t pid;
  // glibc's posix_spawnp reports a program that cannot be run (missing, not
  // executable) as its result, not as an exit status of the child.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;

  const auto wait_for = [](pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
      if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  if (value & EXECUTE_WAIT) return wait_for(pid);
  // Not waited for: a thread of its own collects it when it ends, so no
  // zombie is left behind.
  try {
    std::thread([pid, wait_for] { wait_for(pid); }).detach();
  } catch (const std::system_error&) {
  }
  return true;
}

}  // namespace os
