// The smallest complete application: one window asks for a text. OK prints
// the text and ends with status 0; closing the window or Escape ends with
// status 1 and prints nothing.
#include <cstdio>

#include "app/app.h"

int main() {
  movrala::Application app({.title = "Hello", .width = 360, .height = 120, .resizable = true});
  if (!app.ok()) return 2;
  auto& content = app.main_window().content();
  content.add<movrala::Label>("Type a text and press OK:");
  auto& text = content.add<movrala::Field>("Hello");
  auto& buttons = content.add<movrala::Row>();
  buttons.add<movrala::Label>().stretch(1);
  buttons.add<movrala::Button>("OK", [&] {
    std::printf("%s\n", text.text().c_str());
    app.exit(0);
  });
  text.on_enter([&] { std::printf("%s\n", text.text().c_str()), app.exit(0); });
  app.main_window().add_shortcut({movrala::key::Escape}, [&] { app.exit(1); });
  app.main_window().on_close([&] { return app.exit(1), true; });
  text.focus();
  return app.run();
}
