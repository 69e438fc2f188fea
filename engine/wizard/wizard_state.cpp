/*
 * Holds the single wizard state and its reset to initial defaults.
 */
#include "engine/wizard/wizard_state.h"

namespace engine {

constinit WizardState gWizard{};

void ResetWizardState() { gWizard = WizardState{}; }

}  // namespace engine
