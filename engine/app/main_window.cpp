/*
 * Draws the engine's backdrop and drives the whole wizard run through the backdrop's window
 * procedure. OpenMainWindow registers the class and creates the maximised window, whose creation
 * posts WM_ENGINE_START; handling that message runs the wizard, then posts WM_DESTROY, which posts
 * the quit message that ends the message loop. Each WM_PAINT fills the client area teal and draws
 * the title twice, black and then white. Title and caption are built from the project
 * CurrentProject points to, so it must point at a loaded project before the window is opened.
 */
#include "engine/app/main_window.h"

#include "engine/base/engine_state.h"
#include "engine/base/engine_ui.h"
#include "engine/wizard/dialog_templates.h"
#include "engine/wizard/navigation.h"

namespace engine {

namespace {

// Its length without the terminator is reserved out of the title's capacity in BackdropTitleOf, so
// this suffix is never the part that gets cut.
constexpr char kTitleSuffix[] = " for PalmOS\x99";
constexpr int kTitleFontHeight = 44;  // a cell height
constexpr platform::Rect kTitlePlace{40, 20, 2000, 100};
constexpr int kShadowOffset = 2;  // the white text lies on its black shadow
constexpr uint32_t kBlack = platform::Colour(0, 0, 0);
constexpr uint32_t kWhite = platform::Colour(255, 255, 255);
constexpr uint32_t kDrawLeftTop = 0;  // DrawText: left-aligned, top-aligned, no word break

// The teal ground over the whole client area, outlined by the context's default pen.
void PaintGround(platform::Window window, platform::DeviceContext context) {
  platform::Rect client{};
  platform::ClientRect(window, &client);
  platform::GdiObject brush = platform::CreateSolidColourBrush(kBackdropColour);
  // Without a brush nothing is drawn and there is nothing to restore or delete.
  if (brush == nullptr) return;
  platform::GdiObject previous = platform::SelectIntoContext(context, brush);
  platform::DrawRectangle(context, client);
  // The previous brush goes back in before the new one is deleted, so the context never keeps a
  // deleted object selected.
  platform::SelectIntoContext(context, previous);
  platform::DeleteGdiObject(brush);
}

// The title in black, and again in white two units to the right and below.
void PaintTitle(platform::DeviceContext context) {
  platform::Font font = CreateBoldFont(kTitleFontHeight, /*sansSerif=*/false);
  platform::SetTransparentBackground(context);
  platform::SetTextColour(context, kBlack);
  // When the font cannot be made, the title is drawn in whatever font the context already holds,
  // and nothing is swapped back afterwards.
  platform::GdiObject previous =
      font != nullptr ? platform::SelectIntoContext(context, font) : nullptr;
  const BackdropTitle title = BackdropTitleOf(*CurrentProject);
  platform::Rect place = kTitlePlace;
  platform::DrawTextInto(context, title.c_str(), place, kDrawLeftTop);
  // The second place is the first moved by kShadowOffset: {40, 20, 2000, 100} becomes {42, 22,
  // 2002, 102}.
  place = platform::Rect{place.left + kShadowOffset, place.top + kShadowOffset,
                         place.right + kShadowOffset, place.bottom + kShadowOffset};
  platform::SetTextColour(context, kWhite);
  platform::DrawTextInto(context, title.c_str(), place, kDrawLeftTop);
  if (font == nullptr) return;
  platform::SelectIntoContext(context, previous);
  platform::DeleteGdiObject(font);
}

void PaintBackdrop(platform::Window window) {
  platform::Painting painting{};
  platform::DeviceContext context = platform::BeginPainting(window, &painting);
  PaintGround(window, context);
  PaintTitle(context);
  platform::EndPainting(window, &painting);
}

}  // namespace

BackdropTitle BackdropTitleOf(const Project& project) {
  // Title, blank and version get what the suffix leaves of the 120 characters.
  FixedString<BackdropTitle::capacity() - (sizeof kTitleSuffix - 1)> titleAndVersion;
  titleAndVersion.Append(project.Title.c_str());
  titleAndVersion.AppendChar(' ');
  titleAndVersion.Append(project.Version.c_str());
  BackdropTitle text;
  text.Assign(titleAndVersion.c_str());
  text.Append(kTitleSuffix);
  return text;
}

WindowCaption MainWindowCaptionOf(const Project& project) {
  WindowCaption caption;
  caption.Assign(project.Title.c_str());
  caption.Append(" Setup");
  return caption;
}

bool OpenMainWindow() {
  // Redrawing on horizontal and vertical size changes repaints the whole client area, which the
  // ground and title cover.
  if (!platform::RegisterWindowClass(kMainWindowClass, platform::kCsHredraw | platform::kCsVredraw,
                                     IDI_MAIN, MainWindowProc)) {
    ShowEngineMessage(IDS_DATA_MISSING, platform::kMbOk | platform::kMbIconStop);
    return false;
  }
  // Done before the window exists, so the wizard pages that this window later starts can use the
  // common controls.
  platform::InitializeCommonControls();
  platform::Window window = platform::CreateMainWindow(
      kMainWindowClass, MainWindowCaptionOf(*CurrentProject).c_str(), kMainWindowStyle);
  if (window == nullptr) {
    ShowEngineMessage(IDS_DATA_MISSING, platform::kMbOk | platform::kMbIconStop);
    return false;
  }
  platform::ShowMainWindow(window, platform::kSwShowMaximized);
  platform::UpdateMainWindow(window);
  // UpdateMainWindow paints at once; the invalidation queues one more full repaint with the
  // background erased.
  platform::InvalidateMainWindow(window, /*erase=*/true);
  return true;
}

intptr_t MainWindowProc(platform::Window window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
  switch (message) {
    case platform::kWmCreate:
      // Posted rather than run here, so the wizard starts only after the window has been created
      // and shown and the message loop is running.
      platform::PostToMainWindow(window, WM_ENGINE_START, 0, 0);
      return 0;
    case WM_ENGINE_START:
      // The wizard's own result changes nothing here: the exit path reads what it decided
      // from the engine state.
      RunWizard(window);
      platform::PostToMainWindow(window, platform::kWmDestroy, 0, 0);
      return platform::DefaultWindowProc(window, message, wParam, lParam);
    case platform::kWmPaint:
      PaintBackdrop(window);
      return 0;
    case platform::kWmDestroy:
      // The quit message ends platform::RunMessageLoop, whose result RunInstallation returns as
      // the engine's exit code.
      platform::PostQuit(0);
      return 0;
  }
  return platform::DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace engine
