// Walks over the component tree that need nothing but the model.
#pragma once
#include <cstdint>

#include "engine/project/project.h"

namespace engine {

// Outside component mode the project's own handheld files; in component mode the sum over
// every component's sub-project, selected or not, and the project's own are not counted.
int32_t CountHandheldFiles(const Project& project);

// Outside component mode: the Application section has a file. In component mode: some
// selected component's sub-project has application files (searched the same way).
bool HasApplicationFiles(const Project& project);

// The walk rule every walk over the tree shares. In component mode, for each selected
// component of CurrentProject in list order, CurrentProject is the component's sub-project
// while visit(component) runs and is set back afterwards, on success and failure alike. An
// unselected component is not entered, so nothing below it is visited. The first visit that
// returns 0 ends the walk with 0.
template <typename Visit>
int ForEachSelectedComponent(Visit visit) {
  Project* parent = CurrentProject;
  if (parent->Multicomp == 0) return 1;
  for (int32_t i = 0; i < parent->Components.count; ++i) {
    const Component& component = parent->Components.items[i];
    if (component.Selected == 0) continue;
    CurrentProject = component.SubProject;
    int visited = visit(component);
    CurrentProject = parent;
    if (!visited) return 0;
  }
  return 1;
}

}  // namespace engine
