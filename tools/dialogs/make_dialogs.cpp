// Writes the wizard's resource script, engine/wizard/wizard.rc, from the dialog table the
// simulated Windows also builds its dialogs from, so the real dialogs and the simulated ones
// cannot differ. The script is committed; --check tells whether it still matches the table.
//
//   make_dialogs wizard.rc          write the script
//   make_dialogs --check wizard.rc  exit 1 if it differs from what would be written
#include <cstdio>
#include <string>

#include "engine/wizard/dialog_templates.h"
#include "tools/generated/committed_files.h"

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A quoted resource-script string: quotes doubled, line feeds as \n.
std::string Quoted(const char* text) {
  std::string quoted = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"') {
      quoted += "\"\"";
    } else if (*c == '\n') {
      quoted += "\\n";
    } else {
      quoted += *c;
    }
  }
  return quoted + "\"";
}

std::string Place(const platform::DialogRect& rect) {
  return std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.cx) +
         ", " + std::to_string(rect.cy);
}

// The resource compiler gives every CONTROL WS_CHILD and WS_VISIBLE; the bits of these two
// that the table leaves out (a control hidden from the start) are taken away again.
std::string Style(uint32_t style) {
  uint32_t added = (platform::kWsChild | platform::kWsVisible) & ~style;
  return added == 0 ? Hex(style) : Hex(style) + " | NOT " + Hex(added);
}

// Every control as a CONTROL statement: its text (an icon's resource id for a static icon),
// id, class, every style bit and its place.
std::string Control(const platform::ControlTemplate& control) {
  std::string text = control.iconId != 0 ? std::to_string(control.iconId) : Quoted(control.text);
  return "  CONTROL " + text + ", " + std::to_string(control.id) + ", " +
         Quoted(control.className) + ", " + Style(control.style) + ", " + Place(control.rect) +
         "\n";
}

std::string Dialog(const platform::DialogTemplate& dialog) {
  std::string text = std::to_string(dialog.id) + " DIALOG " + Place(dialog.rect) + "\n";
  text += "STYLE " + Hex(dialog.style) + "\n";
  text += "CAPTION " + Quoted(dialog.caption) + "\n";
  text += "FONT " + std::to_string(dialog.pointSize) + ", " + Quoted(dialog.face) + "\n";
  text += "BEGIN\n";
  for (size_t i = 0; i < dialog.controlCount; ++i) text += Control(dialog.controls[i]);
  return text + "END\n\n";
}

generated::Bytes Script() {
  std::string text =
      "// The wizard's resources: its icons and its six dialogs. Written by tools/dialogs from\n"
      "// engine/wizard/dialog_templates.cpp; change the table there and rerun the generator\n"
      "// (cmake --build build/host --target wizard_rc) instead of editing this file.\n"
      "LANGUAGE 9, 1  // English (United States)\n\n";
  text += std::to_string(engine::IDI_MAIN) + " ICON \"res/engine.ico\"\n";
  text += std::to_string(engine::IDI_PAGE) + " ICON \"res/page.ico\"\n\n";
  for (const platform::DialogTemplate& dialog : engine::WizardDialogs()) text += Dialog(dialog);
  return generated::Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  return generated::WriteOrCheck(argc, argv, "make_dialogs", "make_dialogs [--check] wizard.rc",
                                 {Script()});
}
