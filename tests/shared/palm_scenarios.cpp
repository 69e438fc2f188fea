#include "tests/shared/palm_scenarios.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/install_log.h"
#include "engine/base/registry_values.h"
#include "engine/palm/conduits.h"
#include "engine/palm/hotsync_control.h"
#include "engine/palm/palm_desktop.h"
#include "engine/palm/staging.h"
#include "engine/palm/user_list.h"
#include "platform/platform.h"
#include "tests/shared/state_dump.h"

namespace testing_support {

namespace {

using engine::PalmStatus;

std::string Join(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

std::string InScenarioFolder(const char* name) { return Join(kPalmScenarioFolder, name); }

// One step's line: what was done, what came back, and whether that is what the design gives.
void Step(std::FILE* out, PalmPhase phase, const std::string& what, const std::string& result,
          const std::string& expected) {
  std::fprintf(out, "%s: %s -> %s%s%s\n", PalmPhaseName(phase), what.c_str(), result.c_str(),
               result == expected ? "" : " UNEXPECTED, wanted ",
               result == expected ? "" : expected.c_str());
}

void Step(std::FILE* out, PalmPhase phase, const std::string& what, long long result,
          long long expected) {
  Step(out, phase, what, std::to_string(result), std::to_string(expected));
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

// ---- files through platform calls ---------------------------------------------------------

bool WriteWholeFile(const std::string& path, const char* content) {
  platform::Handle file = platform::CreateOutputFile(path.c_str());
  if (file == platform::kNoHandle) return false;
  uint32_t size = static_cast<uint32_t>(std::strlen(content));
  uint32_t written = 0;
  bool ok = platform::WriteBytes(file, content, size, &written) && written == size;
  return platform::CloseFile(file) && ok;
}

// ---- staging ---------------------------------------------------------------------------------

struct SourceFile {
  const char* name;
  const char* content;
};
constexpr SourceFile kSources[] = {
    {"00000002", "planner application\r\n"},
    {"00000003", "planner data, first\r\n"},
    {"00000004", "planner data, second and longer\r\n"},
};

// Users by their place in the description: 0 and 1 usable (1 with the top bit of its
// identifier set), 2 with a folder name users.dat may not give (more than 7 characters).
struct StagingStep {
  const char* what;
  int32_t user;
  const char* source;       // in the scenario folder
  const char* destination;  // nullptr: the source's own name
  PalmStatus expected;
};
constexpr StagingStep kStaging[] = {
    {"under a destination name", 0, "00000002", "planner.prc", engine::kPalmOk},
    {"under the source's own name", 0, "00000003", nullptr, engine::kPalmOk},
    {"for a second user", 1, "00000002", "planner.prc", engine::kPalmOk},
    {"a file that then waits", 1, "00000003", "plandata.pdb", engine::kPalmOk},
    {"over the waiting file", 1, "00000004", "plandata.pdb", engine::kPalmOk},
    {"for an unusable user", 2, "00000002", "planner.prc", engine::kPalmBadArguments},
    {"for an index past the list", 3, "00000002", "planner.prc", engine::kPalmBadArguments},
    {"from a missing source", 0, "00000009", "missing.prc", engine::kPalmNotStaged},
};

const char* StagedName(const StagingStep& step) {
  return step.destination != nullptr ? step.destination : step.source;
}

void WriteSources(std::FILE* out, PalmPhase phase) {
  // The folder is new: the harness removed it before the run.
  Step(out, phase, std::string("make ") + kPalmScenarioFolder,
       platform::MakeDirectory(kPalmScenarioFolder), 1);
  for (const SourceFile& source : kSources) {
    Step(out, phase, std::string("write source ") + source.name,
         WriteWholeFile(InScenarioFolder(source.name), source.content), 1);
  }
}

void PrintUsers(std::FILE* out, PalmPhase phase, const engine::UserList& list) {
  for (int32_t i = 0; i < list.count; ++i) {
    const engine::HotSyncUser& user = list.users[i];
    std::fprintf(out, "%s: user %d: id %s name [%s] folder [%s] selected %u usable %d\n",
                 PalmPhaseName(phase), i, Hex32(user.id).c_str(), user.name, user.directory,
                 user.selected, engine::IsUsableUser(user));
  }
}

void RunStaging(std::FILE* out, PalmPhase phase, const engine::UserList& list) {
  for (const StagingStep& step : kStaging) {
    std::string source = InScenarioFolder(step.source);
    std::string what = std::string("stage ") + step.what + ": user " + std::to_string(step.user) +
                       ", " + step.source + " as " + StagedName(step);
    Step(out, phase, what,
         engine::StageHandheldFile(&list, step.user, source.c_str(), step.destination),
         step.expected);
  }
}

// ---- conduits --------------------------------------------------------------------------------

constexpr uint32_t kPlanner = 0x504C4E52;  // 'PLNR'
constexpr uint32_t kTwins = 0x54574E53;    // 'TWNS'
constexpr uint32_t kNested = 0xC0DE0001;   // top bit set: logged as a negative number

engine::ConduitRecord RecordOf(uint32_t creator) {
  engine::ConduitRecord record;
  record.Conduit.Assign("plsync.dll");
  record.Arguments.Assign("-quiet");
  record.Creator = creator;
  record.Directory.Assign("Planner");
  record.File0.Assign("planner.dat");
  record.Information.Assign("Planner conduit");
  record.Integrate = 1;
  record.Module.Assign("plsync.dll");
  record.Name.Assign("Planner");
  record.Priority = 2;
  record.Remote0.Assign("PlannerDB");
  return record;
}

// A conduit key written directly, with only the two values a conduit key needs: two of them
// with one Creator are what no installation makes, but a user's registry may hold.
bool WriteBareConduitKey(const char* keyName, uint32_t creator) {
  engine::OpenKey desktop;
  engine::OpenKey conduit;
  return desktop.Open(engine::kPalmDesktopRoot, engine::kPalmDesktopKey) &&
         conduit.Create(desktop.get(), keyName) &&
         platform::SetRegistryString(conduit.get(), engine::kConduitValue, "twin.dll") &&
         platform::SetRegistryDword(conduit.get(), engine::kCreatorValue, creator);
}

bool AddSubkey(const char* path) {
  engine::OpenKey desktop;
  engine::OpenKey subkey;
  return desktop.Open(engine::kPalmDesktopRoot, engine::kPalmDesktopKey) &&
         subkey.Create(desktop.get(), path);
}

enum class ConduitOp { kFreeSlot, kInstall, kFind, kRemove, kWriteBareKey, kAddSubkey };
struct ConduitStep {
  ConduitOp op;
  const char* key;  // kInstall: nullptr installs under the last free slot
  uint32_t creator;
  int32_t expected;          // kWriteBareKey and kAddSubkey: 1 when done
  const char* expectedSlot;  // kFreeSlot
};
// The twins' names differ only in their last letter, so every order a registry may
// enumerate them in (the conformance program's "registry: subkeys enumerate as" check) puts
// TwinA first.
constexpr ConduitStep kConduitSteps[] = {
    {ConduitOp::kFreeSlot, nullptr, 0, 0, "Application0"},
    {ConduitOp::kInstall, nullptr, kPlanner, engine::kConduitOk, nullptr},
    {ConduitOp::kFreeSlot, nullptr, 0, 0, "Application1"},
    // The same Creator under another name replaces the first key.
    {ConduitOp::kInstall, "ApplicationPlanner", kPlanner, engine::kConduitOk, nullptr},
    {ConduitOp::kFreeSlot, nullptr, 0, 0, "Application0"},
    {ConduitOp::kFind, nullptr, kPlanner, engine::kConduitOk, nullptr},
    // Two keys with one Creator: each removal takes the first met.
    {ConduitOp::kWriteBareKey, "ApplicationTwinA", kTwins, 1, nullptr},
    {ConduitOp::kWriteBareKey, "ApplicationTwinB", kTwins, 1, nullptr},
    {ConduitOp::kRemove, nullptr, kTwins, engine::kConduitOk, nullptr},
    {ConduitOp::kFind, nullptr, kTwins, engine::kConduitOk, nullptr},
    {ConduitOp::kRemove, nullptr, kTwins, engine::kConduitOk, nullptr},
    {ConduitOp::kFind, nullptr, kTwins, engine::kConduitNotFound, nullptr},
    // A key with a subkey loses its values but cannot be deleted; it is no conduit then.
    {ConduitOp::kInstall, "ApplicationNested", kNested, engine::kConduitOk, nullptr},
    {ConduitOp::kAddSubkey, "ApplicationNested\\Options", 0, 1, nullptr},
    {ConduitOp::kRemove, nullptr, kNested, engine::kConduitOk, nullptr},
    {ConduitOp::kFind, nullptr, kNested, engine::kConduitNotFound, nullptr},
    {ConduitOp::kRemove, nullptr, kNested, engine::kConduitNotFound, nullptr},
};

void RunConduitStep(std::FILE* out, PalmPhase phase, const ConduitStep& step,
                    std::string* lastSlot) {
  std::string creator = Hex32(step.creator);
  switch (step.op) {
    case ConduitOp::kFreeSlot: {
      const char* slot = engine::FindFreeConduitSlot();
      *lastSlot = slot != nullptr ? slot : "(none)";
      Step(out, phase, "FindFreeConduitSlot", *lastSlot, step.expectedSlot);
      return;
    }
    case ConduitOp::kInstall: {
      std::string key = step.key != nullptr ? step.key : *lastSlot;
      Step(out, phase, "InstallConduit " + key + " " + creator,
           engine::InstallConduit(key.c_str(), RecordOf(step.creator)), step.expected);
      return;
    }
    case ConduitOp::kFind:
      Step(out, phase, "FindConduit " + creator, engine::FindConduit(step.creator), step.expected);
      return;
    case ConduitOp::kRemove:
      Step(out, phase, "RemoveConduit " + creator, engine::RemoveConduit(step.creator),
           step.expected);
      return;
    case ConduitOp::kWriteBareKey:
      Step(out, phase, std::string("write conduit key ") + step.key + " " + creator,
           WriteBareConduitKey(step.key, step.creator), step.expected);
      return;
    case ConduitOp::kAddSubkey:
      Step(out, phase, std::string("add subkey ") + step.key, AddSubkey(step.key), step.expected);
      return;
  }
}

void RunConduits(std::FILE* out, PalmPhase phase) {
  engine::OpenLog(InScenarioFolder("install.log").c_str());
  std::string lastSlot;
  for (const ConduitStep& step : kConduitSteps) RunConduitStep(out, phase, step, &lastSlot);
}

// ---- the two programs ------------------------------------------------------------------------

struct PhaseExpectation {
  PalmPhase phase;
  const char* name;
  int startsBefore;  // HotSync Manager's starts when the phase begins
  bool desktopRunning;
  PalmStatus restart;
};
constexpr PhaseExpectation kExpectations[] = {
    {PalmPhase::kIdle, "idle", 0, false, engine::kPalmOk},
    {PalmPhase::kRunning, "running", 1, true, engine::kPalmOk},
    {PalmPhase::kRefusing, "refusing", 2, false, engine::kPalmNoRestart},
    {PalmPhase::kSlow, "slow", 3, false, engine::kPalmNoRestart},
    {PalmPhase::kDump, "dump", 3, false, engine::kPalmOk},
};

const PhaseExpectation& ExpectationOf(PalmPhase phase) {
  const PhaseExpectation* found = kExpectations;
  while (found->phase != phase) ++found;
  return *found;
}

void AskPrograms(std::FILE* out, PalmPhase phase) {
  const PhaseExpectation& expected = ExpectationOf(phase);
  Step(out, phase, "IsPalmDesktopRunning", engine::IsPalmDesktopRunning() ? "yes" : "no",
       expected.desktopRunning ? "yes" : "no");
  Step(out, phase, "RestartHotSyncManager", engine::RestartHotSyncManager(), expected.restart);
}

// ---- the dump --------------------------------------------------------------------------------

void DumpFile(const std::string& path, const std::string& label, std::vector<std::string>* lines) {
  std::vector<uint8_t> bytes;
  if (platform::QueryAttributes(path.c_str()) == platform::kInvalidAttributes) {
    lines->push_back("file " + label + " absent");
  } else if (!ReadWholeFile(path, &bytes)) {
    lines->push_back("file " + label + " cannot be read");
  } else {
    lines->push_back("file " + label + " " + std::to_string(bytes.size()) + " bytes [" +
                     Escaped(bytes.data(), bytes.size()) + "]");
  }
}

// Every user's Install folder, and in it every name a staging step could have written; the
// platform has no folder listing. Neither attributes nor times are shown: a copy over an
// existing file keeps the target's attributes under Wine and takes the source's on the
// simulated Windows (the conformance program's "files: CopyFileReplacing over" checks).
void DumpInstallFolders(const PalmDescription& description, std::vector<std::string>* lines) {
  for (const PalmUserRecord& user : description.users) {
    std::string label = Join(user.directory, engine::kInstallFolderName);
    std::string folder = Join(description.directory, label);
    uint32_t attributes = platform::QueryAttributes(folder.c_str());
    bool present = attributes != platform::kInvalidAttributes &&
                   (attributes & platform::kAttributeDirectory) != 0;
    lines->push_back("folder " + label + (present ? " present" : " absent"));
    if (!present) continue;
    for (const StagingStep& step : kStaging) {
      DumpFile(Join(folder, StagedName(step)), Join(label, StagedName(step)), lines);
    }
  }
}

void Dump(std::FILE* out, const PalmDescription& description) {
  std::vector<std::string> lines;
  DumpKey(engine::kPalmDesktopRoot, engine::kPalmDesktopKey, "Pilot Desktop",
          PalmDesktopValueNames(description), &lines);
  DumpInstallFolders(description, &lines);
  DumpFile(InScenarioFolder("install.log"), "install.log", &lines);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  for (const std::string& line : lines) std::fprintf(out, "dump: %s\n", line.c_str());
}

void RunIdle(std::FILE* out) {
  PalmPhase phase = PalmPhase::kIdle;
  WriteSources(out, phase);
  engine::UserList list;
  Step(out, phase, "ReadUserList", engine::ReadUserList(&list), engine::kPalmOk);
  PrintUsers(out, phase, list);
  RunStaging(out, phase, list);
  engine::ReleaseUserList(&list);
  RunConduits(out, phase);
}

}  // namespace

const char* PalmPhaseName(PalmPhase phase) { return ExpectationOf(phase).name; }

bool PalmPhaseNamed(const char* name, PalmPhase* phase) {
  for (const PhaseExpectation& expectation : kExpectations) {
    if (std::strcmp(expectation.name, name) != 0) continue;
    *phase = expectation.phase;
    return true;
  }
  return false;
}

void RunPalmPhase(PalmPhase phase, const PalmDescription& description, int hotSyncStarts,
                  std::FILE* out) {
  Step(out, phase, "HotSync Manager starts so far", hotSyncStarts,
       ExpectationOf(phase).startsBefore);
  if (phase == PalmPhase::kDump) {
    Dump(out, description);
    return;
  }
  if (phase == PalmPhase::kIdle) RunIdle(out);
  AskPrograms(out, phase);
}

}  // namespace testing_support
