// What the print preview and the printer ask of a window whose page they
// draw: the page renderer, and for the pick-up list its paging.
//
// A page is drawn from its fixed logical size onto any canvas area
// (platform::PageTransform); the renderer stores the scale in its owner
// before it draws, and the caller hands over a white surface.
#pragma once

#include "platform/canvas.h"

namespace views {

// Which window a preview or print draws.
enum PrintKind : int {
  kPrintPedigree = 0,
  kPrintCrossTable = 1,
  kPrintEvalSheet = 2,
  kPrintPickUp = 3,
};
inline constexpr int kPrintKindCount = 4;
// The pick-up list prints ten entries a page.
inline constexpr int kPickUpEntriesPerPage = 10;

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Draws the whole page mapped into width × height at (x0, y0).
  virtual void RenderPage(platform::Canvas& canvas, int width, int height, int x0, int y0) = 0;
  // Paging, for the pick-up list only: its entries and the page shown.
  virtual int EntryCount() const { return 0; }
  virtual int CurrentPage() const { return 0; }
  virtual void SetCurrentPage(int) {}
};

}  // namespace views
