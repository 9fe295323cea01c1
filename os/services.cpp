// System services: message boxes through the alert command, user and system
// information, the debug log, and the services this platform does not offer.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/internal.h"
#include "os/os.h"

extern char** environ;

namespace os {

int32_t DEBUGGED;
uint32_t MYWINDOWHANDLE;
TMESSAGESINK MESSAGESINK;

namespace {

SHORTSTRING environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? SHORTSTRING(value) : SHORTSTRING();
}

bool executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Starts `alert <appearance> <text>` and waits for it; false when it could
// not be run. No shell is involved, so nothing in the text is interpreted.
#ifdef __EMSCRIPTEN__
// A web page starts no programs: the text goes to its console.
bool spawn_and_wait(const char*, bool, char* const[]) { return false; }
#else
bool spawn_and_wait(const char* program, bool search_path, char* const argv[]) {
  pid_t pid;
  const int spawned = search_path ? posix_spawnp(&pid, program, nullptr, nullptr, argv, environ)
                                  : posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 127 is the convention for "could not execute": treat it as no box.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}
#endif

// The alert next to the program comes first, then one on PATH. With no known
// program folder only PATH is searched: the current folder is not ours, and a
// relative program folder is taken against the folder the program started in.
bool run_alert(const char* appearance, const std::string& text) {
  char* argv[] = {const_cast<char*>("alert"), const_cast<char*>(appearance), const_cast<char*>(text.c_str()),
                  nullptr};
  std::fflush(stdout);
  if (const std::string folder = detail::program_folder(); !folder.empty()) {
    const std::string beside = folder + "/alert";
    if (executable(beside) && spawn_and_wait(beside.c_str(), false, argv)) return true;
  }
  return spawn_and_wait("alert", true, argv);
}

void message_box(const char* appearance, const SHORTSTRING& text) {
  if (MESSAGESINK) {
    MESSAGESINK(appearance[2] == 's', text);  // "--stop"
    return;
  }
  std::string shown;
  for (char c : text.view())
    if (c != '\r') shown += c;
  if (!run_alert(appearance, shown)) {
    std::fwrite(text.data(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

int32_t query_line(const SHORTSTRING& caption, const std::string& text) {
  std::printf("%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace

void MESSAGEBOX(const SHORTSTRING& text) { message_box("--warning", text); }
void MESSAGEBOXERROR(const SHORTSTRING& text) { message_box("--stop", text); }
int32_t MESSAGEBOXQUERY(const SHORTSTRING& caption, const std::string& text) { return query_line(caption, text); }
int32_t MESSAGEBOXQUERYWARN(const SHORTSTRING& caption, const std::string& text) { return query_line(caption, text); }

SHORTSTRING GETUSERNAME() { return environment("USER"); }
SHORTSTRING GETUSERDIR() { return environment("HOME"); }

void GETSYSTEMDIRS(SHORTSTRING& desktop, SHORTSTRING& second, SHORTSTRING& documents, SHORTSTRING& pictures) {
  const SHORTSTRING home = environment("HOME");
  desktop = home + "/" + "Desktop";
  second = "";
  documents = home + "/" + "Documents";
  pictures = home + "/" + "Pictures";
}

SHORTSTRING GETTEMPPATH() { return "/tmp"; }
SHORTSTRING GETSYSTEMPATH() { return "/"; }
void GETOSDIRECTORY(SHORTSTRING& path) { path = "/"; }
// The kernel's name and release, as uname reports them ("Linux 6.1.0-18-amd64").
SHORTSTRING GETOSVERSION() {
  struct utsname u;
  if (uname(&u) != 0) return "Linux";
  return SHORTSTRING(u.sysname) + " " + u.release;
}
SHORTSTRING GETWINDOWMANAGER() { return "Be"; }
SHORTSTRING GETLASTOSERROR() { return "unknown error"; }
int32_t GETNUMBEROFPROCESSORS() { return 1; }
int32_t GETPAGESIZE() { return 4096; }
int32_t GETCPUUSAGE() { return 0; }
void GETPROCESSORARCHITECTURE(int32_t& a, int32_t& b, int32_t& c) { a = b = c = 0; }
void GETRESOLUTION(int32_t& width, int32_t& height, int32_t& bitsperpixel) { width = height = bitsperpixel = 0; }
int32_t GETSCREENRESOLUTION(int32_t& width, int32_t& height, int32_t& bitsperpixel) {
  width = height = bitsperpixel = 0;
  return 0;
}
void GETWORKAREA(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) { x1 = y1 = x2 = y2 = 0; }

// The log lives next to the program; with no known folder, in the current one
// rather than at the file-system root.
void DEBUGLOG(const std::string& text) {
  const std::string path = (MYPATH.empty() ? std::string(".") : MYPATH.str()) + "/.debuglog";
  if (!DEBUGGED) {
    if (std::FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
    DEBUGGED = 1;
  }
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

void SETDESKTOPWALLPAPER(const SHORTSTRING&) {}
void GETDESKTOPWALLPAPER(SHORTSTRING& path) { path = ""; }
void MAXIMIZEMAINWINDOW(const char*) {}
uint32_t FINDWINDOWHANDLE(const char*) { return 0; }
void ADDABOUTDIALOG() {}
void REGISTRYCREATEKEY(uint32_t, const char*, const char*, const SHORTSTRING&) {}
void REGISTRYCREATEKEYEX(uint32_t, const SHORTSTRING&, const SHORTSTRING&, const SHORTSTRING&) {}
void REGISTRYCHECKKEY(uint32_t, const SHORTSTRING&) {}
void REGISTRYQUERYVALUE(uint32_t, const SHORTSTRING&, const SHORTSTRING&) {}
bool REGISTRYDELETEKEY(uint32_t, const SHORTSTRING&) { return false; }

}  // namespace os
