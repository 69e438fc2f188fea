#include "engine/base/engine_ui.h"

#include "platform/fixed_string.h"

namespace engine {

namespace {

// What CreateFontA is given (the values Windows uses).
constexpr int kWeightBold = 700;               // FW_BOLD
constexpr uint32_t kAnsiCharSet = 0;           // ANSI_CHARSET
constexpr uint32_t kDefaultPrecision = 0;      // OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS
constexpr uint32_t kDefaultQuality = 0;        // DEFAULT_QUALITY
constexpr uint32_t kRomanDefaultPitch = 0x10;  // FF_ROMAN | DEFAULT_PITCH, for either face

}  // namespace

int ShowEngineMessage(uint32_t id, uint32_t style) {
  FixedString<512> text;
  platform::LoadStringResource(id, text.buffer(), static_cast<uint32_t>(text.capacity()));
  text.Adopt();
  return platform::ShowMessageBox(text.c_str(), kEngineCaption, style);
}

platform::Font CreateBoldFont(int height, bool sansSerif) {
  platform::FontRequest request{};
  request.height = height;
  request.width = 0;
  request.escapement = 0;
  request.orientation = 0;
  request.weight = kWeightBold;
  request.italic = sansSerif ? 0 : 1;
  request.underline = 0;
  request.strikeOut = 0;
  request.charSet = kAnsiCharSet;
  request.outputPrecision = kDefaultPrecision;
  request.clipPrecision = kDefaultPrecision;
  request.quality = kDefaultQuality;
  request.pitchAndFamily = kRomanDefaultPitch;
  request.face = sansSerif ? "MS Sans Serif" : "Times New Roman";
  return platform::CreateFontFrom(request);
}

int32_t MulDivRounded(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : product;
  uint64_t divisor = denominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(denominator))
                                     : static_cast<uint64_t>(denominator);
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > INT32_MAX) return -1;
  int32_t result = static_cast<int32_t>(quotient);
  return negative ? -result : result;
}

int HeadingFontHeight(int pixelsPerInch) { return -MulDivRounded(8, pixelsPerInch, 72); }

bool CentreWindow(platform::Window window) {
  platform::Rect desktop;
  platform::Rect own;
  if (!platform::DesktopRect(&desktop) || !platform::WindowRect(window, &own)) return false;
  // The desktop's right and bottom edges stand for its size (it starts at 0, 0). The division
  // truncates toward zero: a window one pixel wider than the desktop lands at 0, not -1.
  int x = (desktop.right - (own.right - own.left)) / 2;
  int y = (desktop.bottom - (own.bottom - own.top)) / 2;
  return platform::MoveWindowTo(window, x, y);
}

}  // namespace engine
