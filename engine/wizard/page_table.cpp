#include "engine/wizard/page_table.h"

#include "engine/wizard/wizard_state.h"

namespace engine {

void InsertPage(uint32_t dialogId, platform::DialogProc procedure, int32_t position) {
  PageEntry* table = gWizard.PageTable;
  // The page goes behind one that is there (or first), and the last slot always stays the
  // terminator.
  if (position < -1 || position >= gWizard.PageCount || gWizard.PageCount >= kPageSlots - 1) {
    return;
  }
  for (int32_t slot = kPageSlots - 1; slot > position + 1; --slot) table[slot] = table[slot - 1];
  table[position + 1] = PageEntry{dialogId, procedure};
  ++gWizard.PageCount;
  if (gWizard.CurrentPage != -1 && gWizard.CurrentPage > position) ++gWizard.CurrentPage;
}

void RemovePage(int32_t position) {
  PageEntry* table = gWizard.PageTable;
  if (position < 0 || position >= gWizard.PageCount) return;
  for (int32_t slot = position; slot < kPageSlots - 1; ++slot) table[slot] = table[slot + 1];
  --gWizard.PageCount;
  if (gWizard.CurrentPage != -1 && gWizard.CurrentPage > position) --gWizard.CurrentPage;
}

}  // namespace engine
