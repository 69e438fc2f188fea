// The program's own top-level window on the simulated Windows: registered classes, the
// windows made from them, the message loop with its posted messages and paint messages, and
// the painting, recorded one readable line per call so a test can read what was drawn.
//
// The loop behaves as the real one does where it matters to the program: posted messages come
// in order, a window whose area is invalid gets WM_PAINT once nothing is posted, and BeginPaint
// makes the area valid. A loop that would wait for ever (nothing posted, nothing to paint, no
// quit message) ends with -1 and says so in `failure`, so a test cannot hang.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

struct RegisteredClass {
  std::string name;
  uint32_t style = 0;
  uint32_t iconId = 0;
  platform::WindowProc procedure = nullptr;
};

struct MainWindow {
  platform::Window handle = nullptr;
  std::string className;
  std::string title;
  uint32_t style = 0;
  std::vector<int> showModes;       // every ShowWindow, in order
  int updates = 0;                  // UpdateWindow calls
  std::vector<bool> invalidations;  // every InvalidateRect: whether it asked for erasing
  bool invalid = true;              // a new window has everything still to paint
};

class MainWindows {
 public:
  // ---- what happened ----
  std::vector<RegisteredClass> classes;
  std::vector<MainWindow> created;
  std::vector<std::string> paintCalls;  // e.g. "SetTextColor 255,255,255"
  std::string failure;                  // why the message loop gave up, if it did
  int messagesDispatched = 0;

  // The brushes and fonts made for painting that are not deleted yet, besides those the
  // program keeps on purpose (a test names them).
  size_t LiveObjectCount(std::vector<platform::GdiObject> kept = {}) const;
  // Whether a device context is open (BeginPaint without EndPaint).
  bool Painting() const { return painting_ != nullptr; }

  // ---- what the platform calls do ----
  bool Register(RegisteredClass windowClass);
  platform::Window Create(const std::string& className, const std::string& title, uint32_t style);
  MainWindow* Find(platform::Window handle);
  bool Post(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Quit(int exitCode);
  int RunLoop();
  // UpdateWindow: the window paints at once when it has anything to paint.
  void Update(platform::Window window);

  platform::DeviceContext BeginPaint(platform::Window window);
  void EndPaint(platform::Window window);
  void Record(std::string line) { paintCalls.push_back(std::move(line)); }
  platform::GdiObject CreateBrush(uint32_t colour);
  platform::GdiObject Select(platform::DeviceContext context, platform::GdiObject object);
  void Delete(platform::GdiObject object);
  void Rectangle(platform::DeviceContext context, const platform::Rect& rect);
  void SetTextColour(platform::DeviceContext context, uint32_t colour);
  void DrawText(platform::DeviceContext context, const std::string& text,
                const platform::Rect& rect, uint32_t format);
  // A device context, brush or font as the lines name it ("brush 1", "font 2", "default font").
  std::string Name(platform::GdiObject object) const;
  static std::string ColourText(uint32_t colour);
  static std::string RectText(const platform::Rect& rect);

 private:
  struct Posted {
    platform::Window window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  intptr_t Dispatch(platform::Window window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  bool DispatchPaint();
  bool IsBrush(platform::GdiObject object) const;

  std::deque<Posted> posted_;
  std::optional<int> quit_;
  std::vector<uint32_t> brushes_;  // colours of the brushes made, by number
  std::vector<platform::GdiObject> deletedObjects_;
  platform::Window painting_ = nullptr;
  platform::GdiObject brush_ = nullptr;  // selected into the open context
  platform::GdiObject font_ = nullptr;
  uint32_t textColour_ = 0;
};

}  // namespace sim
