// The standard dialogs with their answers as return values: the toolkit's
// dialog globals are filled and read only inside these calls.
#include <array>
#include <system_error>

#include "app/internal.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace movrala {

namespace {

namespace fs = std::filesystem;

// After a dialog: the application's windows are drawn again (the dialog's
// loop knew nothing of them); a quit request stays pending for the loop.
void after_dialog() {
  if (Application* app = Application::current()) {
    app->main_window().redraw();
    app->refresh();
  }
}

// Line breaks as the toolkit's questions take them: ';' where they show
// several lines, a space where they show one.
desktop::SHORTSTRING query_text(std::string_view text, bool lines = true) {
  std::string t(text);
  for (char& c : t)
    if (c == '\n') c = lines ? ';' : ' ';
  return detail::plain(t);
}

void fill_masks(const std::vector<Filter>& filters) {
  uint8_t* cursor = desktop::FILEMASK;
  desktop::FILEMASK[0] = desktop::FILEMASK[1] = 0xFF;
  const uint8_t* end = desktop::FILEMASK + desktop::FM_MENUSIZE - 260;
  auto item = [&](const std::string& pattern, const std::string& name) {
    // After the tab the printer reads the distance to the description.
    constexpr char DESCRIPTIONAT = 72;
    if (cursor < end)
      desktop::GENERATEMENU(cursor, pattern.substr(0, 60) + "\t" + DESCRIPTIONAT + std::string(detail::plain(name).view()),
                            0);
  };
  // One mask per pattern: the chooser lists one pattern at a time.
  for (const Filter& f : filters)
    for (const std::string& p : f.patterns) item(p, f.name + " (" + p + ")");
  if (filters.empty()) item("*", "All files");
  desktop::FILEMASKOBJ = 1;
}

std::optional<fs::path> run_chooser(const FileDialog& d) {
  std::error_code ec;
  const fs::path folder = d.folder.empty() ? fs::current_path(ec) : fs::absolute(d.folder, ec);
  desktop::FILEPATH = folder.string();
  desktop::FILENAME = d.name;
  fill_masks(d.filters);
  desktop::APP_FILEMANAGER(detail::plain(d.title), false);
  const std::string name(desktop::FILENAME.view());
  const fs::path where(std::string(desktop::FILEPATH.view()));
  desktop::FILENAME = "";
  after_dialog();
  if (name.empty() || os::APPQUIT) return std::nullopt;
  return where / name;
}

}  // namespace

void message(std::string_view text) {
  desktop::QUERY4(query_text(text), "OK", "#", "#");
  after_dialog();
}

Answer ask(std::string_view text, Buttons buttons) {
  Answer a = Answer::Ok;
  switch (buttons) {
    case Buttons::Ok: message(text); return Answer::Ok;
    case Buttons::YesNo: a = desktop::QUERY(query_text(text)) ? Answer::Yes : Answer::No; break;
    case Buttons::YesNoCancel: {
      const uint8_t r = desktop::QUERY2(query_text(text, false));
      a = r == 1 ? Answer::Yes : r == 2 ? Answer::No : Answer::Cancel;
      break;
    }
  }
  if (os::APPQUIT) a = buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
  after_dialog();
  return a;
}

std::optional<fs::path> open_file(const FileDialog& d) { return run_chooser(d); }

std::optional<fs::path> save_file(const FileDialog& d) {
  FileDialog again = d;
  for (;;) {
    const std::optional<fs::path> p = run_chooser(again);
    std::error_code ec;
    if (!p || !fs::exists(*p, ec)) return p;
    switch (ask(p->filename().string() + " already exists.\nReplace it?", Buttons::YesNoCancel)) {
      case Answer::Yes: return p;
      case Answer::No:
        again.folder = p->parent_path();
        again.name = p->filename().string();
        if (os::APPQUIT) return std::nullopt;
        continue;
      default: return std::nullopt;
    }
  }
}

std::optional<fs::path> choose_folder(std::string_view title, const fs::path& start) {
  (void)title;  // the toolkit's folder dialog has its own title
  std::error_code ec;
  desktop::SHORTSTRING dir(start.empty() ? fs::current_path(ec).string() : fs::absolute(start, ec).string());
  desktop::APP_DIRECTORYMANAGER(dir, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  after_dialog();
  if (dir.size() == 0 || os::APPQUIT) return std::nullopt;
  return fs::path(std::string(dir.view()));
}

std::optional<Colour> choose_colour(Colour start) {
  // 64 colours: four levels of each channel.
  static const auto palette = [] {
    std::array<uint8_t, 64 * 3> p{};
    for (int i = 0; i < 64; ++i) {
      p[static_cast<size_t>(3 * i)] = static_cast<uint8_t>(85 * (i >> 4 & 3));
      p[static_cast<size_t>(3 * i + 1)] = static_cast<uint8_t>(85 * (i >> 2 & 3));
      p[static_cast<size_t>(3 * i + 2)] = static_cast<uint8_t>(85 * (i & 3));
    }
    return p;
  }();
  (void)start;
  // Marked impossible, so a choice of the same colour still counts as a choice.
  int16_t r = -1, g = -1, b = -1;
  desktop::CHOOSECOLOR(os::MOUSEX, os::MOUSEY, palette.data(), 64, r, g, b, 0);
  after_dialog();
  if (r < 0 || g < 0 || b < 0 || os::APPQUIT) return std::nullopt;
  return Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

}  // namespace movrala
