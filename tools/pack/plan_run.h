// A dry run of an installer on the simulated Windows: the engine's own start-up, wizard and
// installation, worked by a simulated person who takes the defaults or the producer's
// choices, then the uninstall as the system starts it from the Uninstall entry. What each
// step showed and what the machine held before and after is kept for the printout.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/dialogs.h"
#include "tests/shared/install_scenario.h"
#include "tests/shared/palm_description.h"
#include "tests/unit/support/installation_scene.h"
#include "tools/pack/plan_machine.h"

namespace pack {

// What the person chooses where the defaults are not wanted.
struct PlanChoices {
  std::optional<std::string> destination;
  std::optional<std::vector<std::string>> users;
  std::optional<std::vector<std::string>> components;
};

// What the launcher would extract: a whole installer, or its entries (0 the engine).
struct PlanPackage {
  std::vector<uint8_t> installer;
  std::map<int32_t, std::vector<uint8_t>> entries;
};

// A page as the person saw it, and what they then did, in words.
struct PageStep {
  sim::SeenPage page;
  std::string action;
};

using testing_support::ShownBox;

struct PlanRecord {
  std::string error;  // empty when the installation and the uninstall went through
  std::vector<PageStep> pages;
  std::vector<ShownBox> installBoxes;
  std::vector<std::string> started;     // command lines the engine started
  std::vector<std::string> opened;      // files it asked the shell to open
  std::vector<std::string> registered;  // libraries whose registration it called
  Snapshot before, installed, uninstalled;
  std::string uninstallCommand;  // the entry's "UninstallString", empty for none
  std::string script;            // the uninstall script as the installation left it
  std::vector<ShownBox> uninstallBoxes;
};

// "Welcome", "Licence", ... for a page's dialog.
std::string PageName(uint32_t dialogId);

// The machine: Windows laid out so, and Palm Desktop as the description says.
struct PlanMachine {
  testing_support::WindowsLayout windows;
  testing_support::PalmDescription palm;
};

PlanRecord RunPlan(const PlanPackage& package, const PlanMachine& machine,
                   const PlanChoices& choices);

}  // namespace pack
