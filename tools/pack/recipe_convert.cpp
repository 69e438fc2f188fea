/*
 * Turns an engine project file back into recipe text. ConvertToRecipe copies the project file and
 * its data files into the simulated world under their entry numbers, then has the engine load the
 * staged project. The entry paths come from a manifest, or are found by walking component source
 * names beside each project file. Emitter then walks the loaded project tree and appends TOML keys
 * and tables to one string. Each fault adds one line to errors and emitting goes on, so the result
 * is true only when errors ends up empty. The simulated world is reset before and after a
 * conversion.
 */
#include "tools/pack/recipe_convert.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/project/project.h"
#include "engine/project/project_loader.h"
#include "platform/sim/world.h"
#include "tools/pack/entry_map.h"
#include "tools/pack/host_files.h"
#include "tools/pack/project_check.h"
#include "tools/pack/recipe.h"
#include "tools/pack/windows_1252.h"

namespace pack {

namespace {

namespace fs = std::filesystem;

// The file of the build machine behind each entry number.
using EntryPaths = std::map<int32_t, std::string>;

// Copies a build-machine file into the simulated world at the entry's staged path. Returns false
// when the file cannot be read, and the read error is dropped.
bool Stage(int32_t entry, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string ignored;
  if (!ReadWholeFile(path, &bytes, nullptr, &ignored)) return false;
  sim::TheWorld().AddFile(StagedPath(entry), bytes);
  return true;
}

// Without a manifest: each component's project file lies beside the file that lists it,
// under the component's source name.
void StageByName(int32_t entry, const fs::path& directory, EntryPaths* paths) {
  // The load's result is not checked, so only the components the engine reports are walked.
  engine::Project project;
  engine::InitProject(&project);
  engine::LoadProject(&project, StagedPath(entry).c_str(), false);
  for (int32_t i = 0; i < project.Components.count; ++i) {
    const engine::Component* component = project.Components.At(i);
    const fs::path path = directory / component->SourceName.c_str();
    // An entry already mapped, or a file that cannot be read, is skipped without recursing. This
    // stages a repeated entry number only once and ends the recursion on cycles.
    if (paths->count(component->EntryNumber) != 0 || !Stage(component->EntryNumber, path)) continue;
    (*paths)[component->EntryNumber] = path.string();
    StageByName(component->EntryNumber, path.parent_path(), paths);
  }
  engine::ReleaseProject(&project);
}

// Builds the recipe text in out_ while walking the project tree. Components recurse through
// Project with a longer table prefix.
class Emitter {
 public:
  Emitter(const std::string& projectPath, const EntryPaths& paths, bool byName,
          const std::string& recipePath, std::vector<std::string>* errors)
      : paths_(paths),
        byName_(byName),
        projectDirectory_(fs::path(projectPath).parent_path()),
        recipeDirectory_(fs::absolute(fs::path(recipePath).parent_path()).lexically_normal()),
        errors_(errors) {}

  // The root gets no table prefix and no component keys. out_ is never cleared, so a second call
  // would append a second copy.
  std::string Recipe(const engine::Project& root, const std::string& label) {
    Project(root, label, "", nullptr);
    return out_;
  }

 private:
  void Fail(const std::string& message) { errors_->push_back(message); }

  // A TOML string of a project's text, which is in Windows-1252.
  std::string Str(const std::string& where, const std::string& text) {
    // A string that cannot be converted is reported and emitted as "" so the key still appears.
    std::optional<std::string> utf8 = FromWindows1252(text);
    if (!utf8) {
      Fail(where +
           ": holds a byte that Windows-1252 leaves undefined, which a recipe cannot carry");
      return "\"\"";
    }
    std::string quoted = "\"";
    for (unsigned char c : *utf8) {
      if (c == '\\' || c == '"') quoted += '\\';
      if (c < 0x20 || c == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
        quoted += escaped;
      } else {
        quoted += static_cast<char>(c);
      }
    }
    return quoted + "\"";
  }

  void Key(const std::string& key, const std::string& value) { out_ += key + " = " + value + "\n"; }

  // The path of an entry's file, relative to the recipe.
  std::string PathOf(const std::string& where, int32_t entry, const char* name) {
    std::string path;
    // A manifest path wins. Without a manifest, the entry is assumed to lie beside the project
    // file under its installed name. With a manifest, an unmapped entry is a fault and gives "".
    if (auto found = paths_.find(entry); found != paths_.end()) {
      path = found->second;
    } else if (byName_) {
      path = (projectDirectory_ / name).string();
    } else {
      Fail(where + ": entry " + std::to_string(entry) + " is not in the manifest");
      return "";
    }
    fs::path absolute = fs::absolute(path).lexically_normal();
    // Take a recipe at /work/heron.toml and a file at /work/data/a.prc: this gives "data/a.prc".
    // When no relative form exists, lexically_relative yields empty and the absolute path is used
    // instead.
    fs::path relative = absolute.lexically_relative(recipeDirectory_);
    return (relative.empty() ? absolute : relative).generic_string();
  }

  // A handheld or launch file: its path, or a table when it is installed under another name.
  std::string FileValue(const std::string& where, int32_t entry, const char* name) {
    std::string path = PathOf(where, entry, name);
    // Take path "build/app.prc" installed as "Heron.prc": this emits { file = "build/app.prc",
    // name = "Heron.prc" }. When the names match, only the quoted path is emitted.
    if (fs::path(path).filename() == name) return Str(where, path);
    return "{ file = " + Str(where, path) + ", name = " + Str(where, name) + " }";
  }

  static std::string RecipeFolder(const char* name) {
    std::string folder = name;
    // Turns the project's backslash separators into '/', so "Data\Maps" becomes "Data/Maps".
    for (char& c : folder) c = c == '\\' ? '/' : c;
    return folder;
  }

  // The folders a recipe lists: none when the files' own folders give the project's list.
  static std::vector<std::string> ExtraFolders(const engine::Project& p, int32_t section) {
    // The sequence starts with "", the section folder itself, then adds each distinct folder used
    // by a file, in file order. Say files use "A" then "B". Folders ["", "A", "B"] list nothing,
    // but ["", "B", "A"] list "B" and "A", because the order must match too.
    std::vector<std::string> derived = {""};
    for (int32_t i = 0; i < p.Files[section].count; ++i) {
      const engine::FolderEntry* folder =
          engine::FolderAt(p, section, p.Files[section].At(i)->FolderIndex);
      // A file with an out-of-range folder index adds nothing here; DesktopFile reports it.
      if (folder == nullptr) continue;
      if (std::find(derived.begin(), derived.end(), std::string(folder->Name.c_str())) ==
          derived.end()) {
        derived.push_back(folder->Name.c_str());
      }
    }
    std::vector<std::string> model;
    for (int32_t i = 0; i < p.Folders[section].count; ++i)
      model.push_back(p.Folders[section].At(i)->Name.c_str());
    if (model == derived) return {};
    std::vector<std::string> extra;
    for (const std::string& name : model) {
      if (!name.empty()) extra.push_back(RecipeFolder(name.c_str()));
    }
    return extra;
  }

  void Folders(const engine::Project& p, const std::string& label) {
    for (int32_t section = 0; section < engine::kFileSectionCount; ++section) {
      // Only sections with extra folders get a folders.<section> array.
      std::vector<std::string> extra = ExtraFolders(p, section);
      if (extra.empty()) continue;
      std::string list;
      for (const std::string& name : extra) {
        list += (list.empty() ? "" : ", ") +
                Str(label + ": [" + engine::kFileSectionNames[section] + "]", name);
      }
      Key(std::string("folders.") + kRecipeSections[section], "[" + list + "]");
    }
  }

  void Conduit(const std::string& where, const engine::ConduitRecord& c) {
    std::string creator = CreatorText(c.Creator);
    // A printable creator code is written as four quoted characters, otherwise as its decimal
    // number.
    Key("conduit.creator", creator.empty() ? std::to_string(c.Creator) : "\"" + creator + "\"");
    Key("conduit.name", Str(where, c.Name.c_str()));
    const std::pair<const char*, const char*> texts[] = {
        {"arguments", c.Arguments.c_str()}, {"directory", c.Directory.c_str()},
        {"file0", c.File0.c_str()},         {"information", c.Information.c_str()},
        {"module", c.Module.c_str()},       {"remote0", c.Remote0.c_str()}};
    for (const auto& [key, text] : texts) {
      // Empty texts and zero integrate or priority values are left out.
      if (*text != 0) Key(std::string("conduit.") + key, Str(where, text));
    }
    if (c.Integrate != 0) Key("conduit.integrate", std::to_string(c.Integrate));
    if (c.Priority != 0) Key("conduit.priority", std::to_string(c.Priority));
  }

  // Each file becomes one array-of-tables entry, such as [[component.system]] for a file of a
  // first-level component. Keys equal to their recipe defaults are omitted: copy mode 2, the
  // section folder itself, and no shortcut.
  void DesktopFile(const engine::Project& p, int32_t section, int32_t index,
                   const std::string& label, const std::string& prefix) {
    const engine::DesktopFile& f = *p.Files[section].At(index);
    const std::string where =
        label + ": [" + engine::kFileSectionNames[section] + "] File" + std::to_string(index);
    out_ += "\n[[" + prefix + kRecipeSections[section] + "]]\n";
    std::string path = PathOf(where, f.EntryNumber, f.Name.c_str());
    Key("file", Str(where, path));
    if (fs::path(path).filename() != f.Name.c_str()) Key("name", Str(where, f.Name.c_str()));
    const engine::FolderEntry* folder = engine::FolderAt(p, section, f.FolderIndex);
    if (folder == nullptr) {
      Fail(where + ": folder " + std::to_string(f.FolderIndex) +
           " is not in the section; fix it first");
    } else if (*folder->Name.c_str() != 0) {
      Key("folder", Str(where, RecipeFolder(folder->Name.c_str())));
    }
    // Any mode outside 0 to 3 would index past kRecipeCopyModes.
    if (f.CopyMode < 0 || f.CopyMode > 3) {
      Fail(where + ": copy mode " + std::to_string(f.CopyMode) + " is not 0 to 3; fix it first");
    } else if (f.CopyMode != 2) {
      Key("copy", std::string("\"") + kRecipeCopyModes[f.CopyMode] + "\"");
    }
    if (f.Shortcut != 0) Key("shortcut", "true");
    // The project's Readme and Eula references pick out a file by section and index.
    if (p.Readme.Index == index && p.Readme.Section == section) Key("readme", "true");
    if (p.Eula.Index == index && p.Eula.Section == section) Key("licence", "true");
    // Only self-registering files get a kind key; conduit files get only their conduit.* keys.
    if (f.Kind == engine::SelfRegistering) {
      Key("kind", "\"self-registering\"");
      Key("self-register", f.SelfRegister != 0 ? "true" : "false");
    }
    if (f.Kind == engine::HotSyncConduit) Conduit(where, f.ConduitRecord);
  }

  void CheckReference(const engine::Project& p, engine::FileRef ref, const std::string& label,
                      const char* key) {
    // A negative index means no reference; a non-negative one that resolves to no file is a fault.
    if (ref.Index >= 0 && engine::ReferencedFile(p, ref) == nullptr) {
      Fail(label + ": [Project] " + key + " names no file; fix it first");
    }
  }

  // A component's own keys, which its parent's project file holds.
  void ComponentKeys(const engine::Component& c, const std::string& label) {
    if (!c.SourceName.empty()) Key("source", Str(label, c.SourceName.c_str()));
    if (c.UseMainFolders == 0) Key("main-folders", "false");
    if (c.Selected == 0) Key("selected", "false");
  }

  // Bare keys are written before any [[...]] header, because in TOML any key after a header
  // belongs to that table. Reordering these steps would move top-level keys into the last file or
  // component.
  void Project(const engine::Project& p, const std::string& label, const std::string& prefix,
               const engine::Component* component) {
    Key("title", Str(label, p.Title.c_str()));
    if (!p.Version.empty()) Key("version", Str(label, p.Version.c_str()));
    if (!p.Company.empty()) Key("company", Str(label, p.Company.c_str()));
    if (component != nullptr) ComponentKeys(*component, label);
    // container is written only when the Multicomp flag disagrees with whether the project has
    // components.
    if ((p.Multicomp != 0) != (p.Components.count != 0)) {
      Key("container", p.Multicomp != 0 ? "true" : "false");
    }
    // An entry number of -1 means there is no launch file.
    if (p.Launch.EntryNumber != -1) {
      Key("launch",
          FileValue(label + ": [Project] Launch", p.Launch.EntryNumber, p.Launch.Name.c_str()));
    }
    if (p.HandheldFiles.count != 0) {
      std::string list;
      for (int32_t i = 0; i < p.HandheldFiles.count; ++i) {
        const engine::HandheldFile* h = p.HandheldFiles.At(i);
        // Handheld messages count from 1, unlike the zero-based desktop file labels.
        list += (i == 0 ? "" : ", ") + FileValue(label + ": [Palm] File" + std::to_string(i + 1),
                                                 h->EntryNumber, h->Name.c_str());
      }
      Key("handheld", "[" + list + "]");
    }
    Folders(p, label);
    CheckReference(p, p.Readme, label, "Readme");
    CheckReference(p, p.Eula, label, "EULA");
    for (int32_t section = 0; section < engine::kFileSectionCount; ++section) {
      for (int32_t i = 0; i < p.Files[section].count; ++i)
        DesktopFile(p, section, i, label, prefix);
    }
    for (int32_t i = 0; i < p.Components.count; ++i) {
      const engine::Component& c = *p.Components.At(i);
      out_ += "\n[[" + prefix + "component]]\n";
      // A component's messages are labelled with its build path when known, else with its place in
      // the parent.
      auto path = paths_.find(c.EntryNumber);
      Project(*c.SubProject,
              path != paths_.end() ? path->second
                                   : label + ": [Project] Component" + std::to_string(i + 1),
              prefix + "component.", &c);
    }
  }

  // A reference to the caller's map, which must outlive the Emitter.
  const EntryPaths& paths_;
  bool byName_;
  fs::path projectDirectory_;
  fs::path recipeDirectory_;
  std::vector<std::string>* errors_;
  std::string out_;
};

}  // namespace

bool ConvertToRecipe(const std::string& projectPath, const std::optional<std::string>& manifest,
                     const std::string& recipePath, std::string* recipe,
                     std::vector<std::string>* errors) {
  EntryPaths paths;
  // With a manifest, its entry numbers map to paths; a mapping failure ends the conversion at
  // once.
  if (manifest) {
    std::vector<EntrySource> sources;
    std::string error;
    if (MapDataEntries(manifest, {}, &sources, &error) != EntryMapStatus::kOk) {
      errors->push_back(error);
      return false;
    }
    for (const EntrySource& source : sources) paths[source.number] = source.path;
  }
  // Clears files staged by any earlier run so they cannot be loaded as this project's entries.
  sim::Reset();
  sim::TheWorld().AddDirectory(kStagingDirectory);
  // The project file itself is always entry 1.
  if (!Stage(1, projectPath)) {
    errors->push_back(projectPath + ": cannot be read");
    return false;
  }
  if (manifest) {
    // Unreadable data files are not faults here; PathOf still writes their manifest paths.
    for (const auto& [entry, path] : paths) Stage(entry, path);  // the data files may be missing
  } else {
    // Without a manifest, the paths map is filled only by StageByName, and entry 1 is never added
    // to it.
    StageByName(1, fs::path(projectPath).parent_path(), &paths);
  }
  engine::Project root;
  engine::InitProject(&root);
  if (!engine::LoadProject(&root, StagedPath(1).c_str(), true)) {
    errors->push_back(projectPath +
                      ": the engine would refuse it; 'tarnwick-pack check' says where and why");
  } else {
    *recipe = "# Converted from " + fs::path(projectPath).filename().string() +
              " by tarnwick-pack convert.\n" +
              Emitter(projectPath, paths, !manifest, recipePath, errors).Recipe(root, projectPath);
  }
  // The project is released and the world reset whether or not emitting happened.
  engine::ReleaseProject(&root);
  sim::Reset();
  return errors->empty();
}

}  // namespace pack
