// The page table as the Components page changes it while the wizard runs: pages behind the
// change move, and the current page keeps pointing at the page on the screen.
#include "engine/wizard/page_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/wizard/wizard_state.h"

namespace {

using namespace engine;

// Distinct procedures, so a test sees that each page moved with its own.
template <int>
intptr_t Proc(platform::Window, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// The table's dialog ids up to and including the first terminator, and whether every slot
// behind it is empty too.
std::vector<uint32_t> Ids() {
  std::vector<uint32_t> ids;
  int32_t slot = 0;
  for (; slot < kPageSlots; ++slot) {
    ids.push_back(gWizard.PageTable[slot].dialogId);
    if (gWizard.PageTable[slot].dialogId == 0) break;
  }
  for (; slot < kPageSlots; ++slot) EXPECT_EQ(gWizard.PageTable[slot].dialogId, 0u) << slot;
  return ids;
}

void Fill(const std::vector<uint32_t>& ids) {
  ResetWizardState();
  for (uint32_t id : ids) InsertPage(id, Proc<0>, gWizard.PageCount - 1);
}

struct Change {
  const char* what;
  std::vector<uint32_t> before;
  int32_t currentPage;
  bool insert;  // else remove
  int32_t position;
  std::vector<uint32_t> after;  // with the terminator
  int32_t currentAfter;
};

// A case is named by its description (gtest would otherwise print its bytes, padding included).
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

class PageTableChange : public ::testing::TestWithParam<Change> {};

TEST_P(PageTableChange, MovesPagesAndCurrentPage) {
  const Change& change = GetParam();
  Fill(change.before);
  gWizard.CurrentPage = change.currentPage;
  if (change.insert) {
    InsertPage(26005, Proc<5>, change.position);
  } else {
    RemovePage(change.position);
  }
  EXPECT_EQ(Ids(), change.after);
  EXPECT_EQ(gWizard.PageCount, static_cast<int32_t>(change.after.size()) - 1);
  EXPECT_EQ(gWizard.CurrentPage, change.currentAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageTableChange,
    ::testing::Values(
        Change{"insert behind the current page",
               {26000, 26004, 26003},
               1,
               true,
               1,
               {26000, 26004, 26005, 26003, 0},
               1},
        Change{"insert before the current page moves it",
               {26000, 26004, 26003},
               2,
               true,
               0,
               {26000, 26005, 26004, 26003, 0},
               3},
        Change{"insert first", {26000, 26003}, 0, true, -1, {26005, 26000, 26003, 0}, 1},
        Change{"insert at start-up leaves -1",
               {26000, 26003},
               -1,
               true,
               0,
               {26000, 26005, 26003, 0},
               -1},
        Change{
            "append behind the last page", {26000, 26003}, 1, true, 1, {26000, 26003, 26005, 0}, 1},
        Change{"remove behind the current page",
               {26000, 26004, 26005, 26003},
               1,
               false,
               2,
               {26000, 26004, 26003, 0},
               1},
        Change{"remove before the current page moves it",
               {26000, 26004, 26005, 26003},
               3,
               false,
               1,
               {26000, 26005, 26003, 0},
               2},
        Change{"remove the current page keeps the index",
               {26000, 26004, 26003},
               1,
               false,
               1,
               {26000, 26003, 0},
               1},
        Change{"remove the last page", {26000, 26003}, 0, false, 1, {26000, 0}, 0},
        Change{
            "remove where no page is: nothing", {26000, 26003}, 0, false, 2, {26000, 26003, 0}, 0},
        Change{"insert behind no page: nothing", {26000, 26003}, 0, true, 2, {26000, 26003, 0}, 0},
        Change{"insert before -1: nothing", {26000, 26003}, 0, true, -2, {26000, 26003, 0}, 0}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(PageTable, InsertedPageCarriesItsProcedureAndTheOthersKeepTheirs) {
  ResetWizardState();
  InsertPage(26000, Proc<0>, -1);
  InsertPage(26004, Proc<4>, 0);
  InsertPage(26003, Proc<3>, 1);
  InsertPage(26005, Proc<5>, 1);
  EXPECT_EQ(gWizard.PageTable[0].procedure, &Proc<0>);
  EXPECT_EQ(gWizard.PageTable[1].procedure, &Proc<4>);
  EXPECT_EQ(gWizard.PageTable[2].procedure, &Proc<5>);
  EXPECT_EQ(gWizard.PageTable[3].procedure, &Proc<3>);
  EXPECT_EQ(gWizard.PageTable[4].procedure, nullptr);
}

// Nine pages fill the table up to its terminator; a tenth is refused, so the wizard always
// finds the end of the table.
TEST(PageTable, FullTableKeepsItsTerminator) {
  Fill({1, 2, 3, 4, 5, 6, 7, 8, 9});
  InsertPage(10, Proc<0>, 4);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  EXPECT_EQ(gWizard.PageCount, 9);
  RemovePage(0);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

}  // namespace
