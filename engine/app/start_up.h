// The engine's start-up: what it must know before the first page, and which pages there are.
#pragma once

namespace engine {

// Points CurrentProject at RootProject, makes the heading font, loads the project file
// "00000001" with its sub-projects, reads the HotSync users when there are handheld files,
// lays out the Application files in the engine's directory, and composes the page table.
// False after the first failure, whose message it has shown: 4 for a project that does not
// load, 2 when there is no Palm Desktop, 3 when its users cannot be read or none of them can
// receive the handheld files, 4 when the Application files cannot be laid out.
bool EngineStartUp();

}  // namespace engine
