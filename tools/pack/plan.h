// tarnwick-pack plan: a dry run of an installer on the simulated Windows (plan_run.h), printed
// as plain text that stays the same from run to run, so two plans can be compared with diff.
#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "tools/pack/plan_run.h"

namespace pack {

// The choices as given on the command line; names are separated by commas.
PlanChoices ReadChoices(const std::optional<std::string>& destination,
                        const std::optional<std::string>& users,
                        const std::optional<std::string>& components);

// The run's printout: the pages, what the installation made, the uninstall script, and what
// the uninstall removed and left.
void PrintPlan(const PlanRecord& record, std::ostream& out);

// Lays out the machine (Windows as a Wine prefix of wineUser makes it, else a plain one; Palm
// Desktop as the description at palm says, else with one HotSync user), plans the package and
// prints the plan to standard output; the exit status.
int Plan(const PlanPackage& package, const std::optional<std::string>& palm,
         const std::optional<std::string>& wineUser, const PlanChoices& choices);

}  // namespace pack
