// A form with every kind of widget. Submit checks the entries: with a name
// and an age in range it prints them and ends with status 0; otherwise the
// status line says what is missing. Escape or closing ends with status 1.
#include <cstdio>

#include "app/app.h"

using namespace movrala;

// Builds a two-page form, then hands control to app.run(), whose result becomes the exit status.
// After that only the callbacks act: they hold references to the widgets and read their values
// when they fire. The Submit button and Ctrl+Return share one lambda, which ends the program only
// when its checks pass. Cancel, Escape and closing the window end with status 1.
int main() {
  Application app({.title = "Form", .width = 560, .height = 440});
  if (!app.ok()) return 2;
  Window& win = app.main_window();
  StatusLine& status = win.status_line();
  auto& tabs = win.content().add_stretched<Tabs>(1);

  Column& person = tabs.add_page("Person");
  // The cells fill in the order of the add calls, a label and then its field, so a widget added
  // alone would shift the pairs after it.
  auto& grid = person.add<Grid>(2);
  grid.stretch_column(1);
  grid.add<Label>("Name:");
  auto& name = grid.add<Field>();
  grid.add<Label>("Password:");
  auto& password = grid.add<PasswordField>();
  grid.add<Label>("Age (0-150):");
  // The bounds 0 and 150 are repeated in the label and in the message of submit; change all three
  // together.
  auto& age = grid.add<IntField>(30, 0, 150);
  grid.add<Label>("Height (m):");
  auto& height = grid.add<RealField>(1.75, 0.3, 2.8, 2);
  grid.add<Label>("Country:");
  auto& country = grid.add<DropDown>(std::vector<std::string>{"Norway", "Sweden", "Denmark", "Finland"});
  auto& group = person.add<Group>("Contact by");
  auto& contact = group.add<OptionGroup>(std::vector<std::string>{"Mail", "Telephone", "Not at all"});
  auto& news = person.add<CheckBox>("Send the newsletter", true);

  Column& more = tabs.add_page("More");
  more.add<Label>("Volume:");
  auto& volume = more.add<Slider>(40, 0, 100);
  auto& progress = more.add<ProgressBar>(0.4);
  // Dividing by 100.0 keeps the fraction: 40 gives 0.4, the bar's starting value, where integer
  // division would give 0.
  volume.on_change([&](int v) { progress.set_fraction(v / 100.0); });
  auto& list = more.add_stretched<List>(1, List::Selection::Multiple);
  list.set_columns({{"Colour", 100}, {"Code", 80}});
  list.set_rows({"Red\t#f00", "Green\t#0f0", "Blue\t#00f", "Black\t#000", "White\t#fff"});
  auto& look = more.add<Row>();
  std::vector<Colour> ramp;  // a 48 x 16 ramp from blue to orange
  // Filled row by row, 768 pixels to match the Image size. At x = 47 red is 235 and blue 5; from x
  // = 49 blue would go below zero and wrap in the cast.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) ramp.push_back({static_cast<uint8_t>(x * 5), 100, static_cast<uint8_t>(240 - x * 5)});
  look.add<Image>(48, 16, ramp);
  auto& chosen = look.add<Label>("No colour chosen");
  look.add<Button>("Colour...", [&] {
    // An empty result leaves the label as it was.
    if (const auto c = choose_colour({0, 0, 0})) chosen.set_text("Chosen: " + std::to_string(c->r) + "," +
                                                                 std::to_string(c->g) + "," + std::to_string(c->b));
  });
  more.add<Label>("Comments:");
  auto& comments = more.add_stretched<TextArea>(1);

  auto& buttons = win.content().add<Row>();
  // The empty label takes the spare width and so pushes the buttons to the right.
  buttons.add_stretched<Label>(1);
  // An inner window: moved by its title, closed by its button, its close box or Escape.
  auto submit = [&] {
    // The first failed check returns, leaving its message in the status line and the focus on the
    // field to correct.
    if (name.text().empty()) return status.set_text("Please give a name."), name.focus();
    if (age.invalid()) return status.set_text("The age must be 0 to 150."), age.focus();
    if (height.invalid()) return status.set_text("The height must be 0.30 to 2.80."), height.focus();
    // Of the password only the length is printed, and of the colour list only the number of
    // selected rows.
    std::printf("name=%s password=%zu age=%lld height=%.2f country=%s contact=%d news=%d volume=%d colours=%zu\n",
                name.text().c_str(), password.text().size(), age.value(), height.value(),
                country.selected_text().c_str(), contact.selected(), news.checked(), volume.value(),
                list.selection().size());
    if (!comments.text().empty()) std::printf("comments=%s\n", comments.text().c_str());
    app.exit(0);
  };
  buttons.add<Button>("About...", [&] {
    Window& about = app.open_window("About Form", 260, 90, true);
    about.content().add<Label>("Every widget of the application layer.");
    // Capturing about by reference refers to the window itself, not to the local name, so the
    // button still works after this handler has returned.
    about.content().add<Button>("Close", [&about] { about.close(); });
  });
  buttons.add<Button>("Cancel", [&] { app.exit(1); });
  buttons.add<Button>("Submit", submit);
  win.add_shortcut({key::Escape}, [&] { app.exit(1); });
  win.add_shortcut({key::Return, mod::Ctrl}, submit);
  win.on_close([&] { return app.exit(1), true; });
  status.set_text("Tab moves between the fields.");
  name.focus();
  return app.run();
}
