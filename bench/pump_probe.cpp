// Keystroke-to-screen latency through the X server: presses a key with the
// XTEST extension and waits for the window's next damage report (XDAMAGE),
// the way a user's keyboard and eyes would see it.
//   pump_probe WINDOW-ID SAMPLES KEYSYM... : prints one latency (ms) a line
// Keys are pressed in turn (e.g. "a BackSpace" keeps a field's length steady).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for damage on the window; false when none came in time.
bool wait_damage(Display* d, int damage_event, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damage_event + XDamageNotify) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// Takes what damage is reported until the window has been quiet a while.
void settle(Display* d, int damage_event, Damage damage) {
  while (wait_damage(d, damage_event, std::chrono::milliseconds(30))) XDamageSubtract(d, damage, None, None);
  XDamageSubtract(d, damage, None, None);
  XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: pump_probe WINDOW-ID SAMPLES KEYSYM...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::fprintf(stderr, "pump_probe: cannot open display\n"), 1;
  int damage_event, damage_error, xtest_event, xtest_error, major, minor;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error) ||
      !XTestQueryExtension(d, &xtest_event, &xtest_error, &major, &minor))
    return std::fprintf(stderr, "pump_probe: the server lacks DAMAGE or XTEST\n"), 1;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int samples = std::atoi(argv[2]);
  std::vector<KeyCode> keys;
  for (int i = 3; i < argc; ++i) keys.push_back(XKeysymToKeycode(d, XStringToKeysym(argv[i])));
  const Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause_us(0, 10000);  // no fixed phase against a 10 ms poller
  for (int i = 0; i < samples; ++i) {
    settle(d, damage_event, damage);
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    const KeyCode key = keys[static_cast<size_t>(i) % keys.size()];
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XFlush(d);
    const bool seen = wait_damage(d, damage_event, std::chrono::milliseconds(1000));
    const auto shown = Clock::now();
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);
    if (!seen) continue;
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(shown - pressed).count());
  }
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  return 0;
}
