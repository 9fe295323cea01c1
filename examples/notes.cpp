// Notes: a list of notes, each a title and a text, kept in one file. The file
// holds each note as its title line, its text lines, and a line "." after them
// (a text line starting with "." is written with one more in front).
#include <fstream>
#include <sstream>

#include "app/app.h"

using namespace movrala;
namespace fs = std::filesystem;

// Keeps all notes in one vector and edits them in place: each change in the title or text field
// goes straight into the note at index shown. The list, the fields and the caption are refreshed
// from that vector, the file path and the dirty flag, which the lambdas in main share by
// reference. Opening a file and closing the window first pass through may_drop, so unsaved changes
// are dropped only with the user's consent. Reading and writing mirror each other and must change
// together.
struct Note {
  std::string title = "New note", text;
};

// A file that cannot be opened gives an empty list, the same as an empty file. A last note without
// its closing "." is still kept, since the end of the file also ends the inner loop.
std::vector<Note> read_notes(const fs::path& p) {
  std::vector<Note> notes;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    Note n{line, {}};
    while (std::getline(in, line) && line != ".") n.text += (line.starts_with(".") ? line.substr(1) : line) + "\n";
    // Each text line was added with a line break, so the last one is taken off: "a\nb\n" becomes
    // "a\nb".
    if (!n.text.empty()) n.text.pop_back();
    notes.push_back(std::move(n));
  }
  return notes;
}

bool write_notes(const fs::path& p, const std::vector<Note>& notes) {
  std::ofstream out(p, std::ios::trunc);
  for (const Note& n : notes) {
    out << n.title << "\n";
    std::istringstream lines(n.text);
    // A text line "." goes out as ".." and so cannot be taken for the end of the note; reading
    // strips one dot again.
    for (std::string line; std::getline(lines, line);) out << (line.starts_with(".") ? "." : "") << line << "\n";
    out << ".\n";
  }
  // Output is buffered, so a write error may show only at the flush; a failed open is reported
  // here too.
  return static_cast<bool>(out.flush());
}

int main(int argc, char** argv) {
  Application app({.title = "Notes", .width = 640, .height = 420});
  if (!app.ok()) return 2;
  Window& win = app.main_window();
  // The vector is never left empty: loading an empty file and deleting the last note both put a
  // blank one in, so show(0) has a note to show.
  std::vector<Note> notes{Note{}};
  fs::path file;
  bool dirty = false;
  int shown = 0;  // the note in the fields

  auto& row = win.content().add_stretched<Row>(1);
  auto& list = row.add<List>();
  auto& right = row.add_stretched<Column>(1);
  right.add<Label>("Title:");
  auto& title = right.add<Field>();
  auto& text = right.add_stretched<TextArea>(1);
  StatusLine& status = win.status_line();

  auto caption = [&] {
    std::string t = dirty ? "*" : "";
    t += file.empty() ? std::string("Untitled") : file.filename().string();
    win.set_title(t + " - Notes");
  };
  auto fill_list = [&] {
    std::vector<std::string> rows;
    for (const Note& n : notes) rows.push_back(n.title);
    list.set_rows(std::move(rows));
  };
  auto show = [&](int i) {
    // Set before the fields are filled, so that a change handler running meanwhile writes to the
    // new note and not to the one shown before.
    shown = i;
    title.set_text(notes[static_cast<size_t>(i)].title);
    text.set_text(notes[static_cast<size_t>(i)].text);
    list.select(i);
  };
  auto changed = [&] {
    dirty = true;
    caption();
  };
  title.on_change([&](const std::string& t) {
    notes[static_cast<size_t>(shown)].title = t;
    list.set_row(static_cast<size_t>(shown), t);
    changed();
  });
  text.on_change([&] {
    notes[static_cast<size_t>(shown)].text = text.text();
    changed();
  });
  list.on_select([&](int i) {
    // show() itself selects the row; the test keeps that from calling show() again.
    if (i != shown) show(i);
  });

  const std::vector<Filter> filters{{"Notes", {"*.notes"}}, {"All files", {"*"}}};
  auto load = [&](const fs::path& p) {
    std::vector<Note> read = read_notes(p);
    if (read.empty()) read.push_back(Note{});
    notes = std::move(read);
    file = p;
    dirty = false;
    fill_list();
    show(0);
    caption();
    status.set_text("Opened " + p.string());
  };
  auto save_to = [&](const fs::path& p) {
    // The path and the dirty flag change only after a successful write. On failure the notes still
    // count as changed, and the false result stops an open or a close that was waiting for the
    // save.
    if (!write_notes(p, notes)) {
      message("Cannot write " + p.string());
      return false;
    }
    file = p;
    dirty = false;
    caption();
    status.set_text("Saved " + p.string());
    return true;
  };
  auto save_as = [&] {
    const auto p = save_file({.title = "Save notes", .folder = file.parent_path(), .filters = filters,
                              .name = file.empty() ? "my.notes" : file.filename().string()});
    // A cancelled dialog counts as not saved.
    return p && save_to(*p);
  };
  auto save = [&] { return file.empty() ? save_as() : save_to(file); };
  // True when the notes may be dropped: saved, or the user says so.
  auto may_drop = [&] {
    if (!dirty) return true;
    // Yes allows the drop only if the save succeeds, so cancelling the file dialog also keeps the
    // notes.
    switch (ask("The notes have changed.\nSave them first?", Buttons::YesNoCancel)) {
      case Answer::Yes: return save();
      case Answer::No: return true;
      default: return false;
    }
  };

  Menu& menu = win.menu_bar().add_menu("&File");
  menu.add("&New note", [&] {
    notes.push_back(Note{});
    fill_list();
    show(static_cast<int>(notes.size()) - 1);
    changed();
    title.focus();
  }, "Ctrl+N");
  menu.add("&Open...", [&] {
    if (!may_drop()) return;
    if (const auto p = open_file({.title = "Open notes", .folder = file.parent_path(), .filters = filters})) load(*p);
  }, "Ctrl+O");
  menu.add("&Save", [&] { save(); }, "Ctrl+S");
  menu.add("Save &as...", [&] { save_as(); });
  menu.add("&Delete note", [&] {
    // The only note is blanked instead of erased.
    if (notes.size() == 1) notes[0] = Note{};
    else notes.erase(notes.begin() + shown);
    fill_list();
    // The note that moved up into the gap is shown, or the new last one: deleting index 2 of three
    // notes leaves two, and min(2, 1) shows index 1.
    show(std::min(shown, static_cast<int>(notes.size()) - 1));
    changed();
  });
  menu.add_separator();
  menu.add("&Quit", [&] { app.quit(); }, "Ctrl+Q");
  win.menu_bar().add_menu("&View").add_check("&Wrap lines", true, [&](bool on) { text.set_wrap(on); });
  win.on_close(may_drop);

  fill_list();
  show(0);
  caption();
  status.set_text("Ready.");
  // A name that does not exist yet is only remembered, so the first Save creates that file without
  // asking for a name.
  if (argc > 1 && fs::exists(argv[1])) load(argv[1]);
  else if (argc > 1) file = argv[1], caption();
  title.focus();
  return app.run();
}
