// --text-info --editable: the display is the application layer's window,
// holding its text area (undo, selection, the clipboard), the --checkbox
// and the row of buttons.
#include "program/movdialog_textedit.h"

#include "app/app.h"

namespace movdialog {

int RUNTEXTEDIT(const TOPTIONS& o, const std::string& title, int32_t width, int32_t height, TTEXTEDIT& edit) {
  movrala::Application app({.title = SAFELINE(title), .width = width, .height = height, .resizable = false});
  if (!app.ok()) return STATUS_ERROR;
  if (edit.OPENED) edit.OPENED();
  movrala::Window& window = app.main_window();
  movrala::Column& content = window.content();
  auto& area = content.add_stretched<movrala::TextArea>(1, edit.TEXT);
  movrala::CheckBox* box = o.CHECKBOX.empty() ? nullptr : &content.add<movrala::CheckBox>(SAFELINE(o.CHECKBOX));
  auto& row = content.add<movrala::Row>();
  row.add_stretched<movrala::Label>(1);  // the buttons keep to the right
  for (const std::string& label : o.EXTRABUTTONS)
    row.add<movrala::Button>(SAFELINE(label), [&app, &edit, label] {
      edit.EXTRA = label;
      app.exit(STATUS_CANCEL);
    });
  row.add<movrala::Button>(o.CANCELLABEL.empty() ? "Cancel" : SAFELINE(o.CANCELLABEL),
                           [&app] { app.exit(STATUS_CANCEL); });
  auto& ok = row.add<movrala::Button>(o.OKLABEL.empty() ? "OK" : SAFELINE(o.OKLABEL), [&app] { app.exit(STATUS_OK); });
  if (box) {
    ok.set_enabled(false);
    box->on_change([&ok](bool on) { ok.set_enabled(on); });
  }
  window.add_shortcut({movrala::key::Escape, movrala::mod::None}, [&app] { app.exit(STATUS_CANCEL); });
  // A quit request (the window closed, --timeout, a signal) answers as the
  // caller says rather than closing with OK.
  window.on_close([&app, &edit] {
    app.exit(edit.QUITSTATUS ? edit.QUITSTATUS() : STATUS_CANCEL);
    return false;
  });
  area.focus();
  const int status = app.run();
  if (status == STATUS_OK) edit.TEXT = area.text();
  return status;
}

}  // namespace movdialog
