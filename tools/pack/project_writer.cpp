/*
 * Turns a parsed recipe into the engine's project-file text plus a numbered list of data entries.
 * A single Writer walks the project tree, handing out entry numbers as it appends to the Layout.
 * It remembers each source path so that a file named twice shares one entry. Each project's text
 * is joined from its ProjectSection, PalmSection and three DesktopSection parts. A sub-project's
 * text is stored into the entry reserved for it after its recursive layout has finished.
 */
#include "tools/pack/project_writer.h"

#include <map>

#include "engine/project/project.h"

namespace pack {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class Writer {
 public:
  explicit Writer(Layout* layout) : layout_(layout) {}

  // Lays out project and its components; its text goes to *text.
  void Project(const RecipeProject& project, const std::string& label, std::string* text) {
    std::vector<int32_t> componentEntries;
    for (const RecipeComponent& component : project.components) {
      // Component project files are reserved before any data file, so their entry numbers come
      // before those of the files the project lists.
      componentEntries.push_back(Reserve(label + ", component " + Quoted(component.project.title)));
    }
    std::vector<int32_t> handheld;
    for (const RecipeHandheld& file : project.handheld) handheld.push_back(Entry(file.source));
    int32_t launch = project.launch ? Entry(project.launch->source) : -1;
    std::vector<int32_t> files[3];
    for (int section = 0; section < 3; ++section) {
      for (const RecipeDesktopFile& file : project.files[section]) {
        files[section].push_back(Entry(file.source));
      }
    }
    for (size_t i = 0; i < project.components.size(); ++i) {
      // Laying out a component adds entries, so its text is put in place afterwards.
      const size_t at = static_cast<size_t>(componentEntries[i] - 2);
      const std::string label = layout_->data[at].label;
      std::string content;
      Project(project.components[i].project, label, &content);
      layout_->data[at].content = std::move(content);
    }
    *text = ProjectSection(project, launch, componentEntries) + PalmSection(project, handheld);
    for (int section = 0; section < 3; ++section) {
      *text += DesktopSection(project, section, files[section]);
    }
  }

 private:
  int32_t Reserve(const std::string& label) {
    layout_->data.push_back(LaidOutEntry{label, "", ""});
    // data[i] is entry i + 2, so after the push the new element is entry size + 1: the first
    // reservation is entry 2.
    return static_cast<int32_t>(layout_->data.size() + 1);
  }

  int32_t Entry(const SourceFile& source) {
    // entries_ lives for the whole Writer, so deduplication spans the root and every sub-project.
    // A repeated path returns the number it was given first.
    auto [at, added] = entries_.try_emplace(source.path, 0);
    if (added) {
      layout_->data.push_back(LaidOutEntry{source.path, source.path, ""});
      at->second = static_cast<int32_t>(layout_->data.size() + 1);
    }
    return at->second;
  }

  static std::string Line(const std::string& key, const std::string& value) {
    return key + "=" + value + "\r\n";
  }

  // "section,index" of the file marked with role, or empty.
  static std::string Reference(const RecipeProject& project, bool RecipeDesktopFile::*role) {
    // Only the first marked file is returned, in section then file order: "0,2" is the third file
    // of section 0.
    for (int section = 0; section < 3; ++section) {
      for (size_t i = 0; i < project.files[section].size(); ++i) {
        if (project.files[section][i].*role) {
          return std::to_string(section) + "," + std::to_string(i);
        }
      }
    }
    return "";
  }

  static std::string ProjectSection(const RecipeProject& project, int32_t launch,
                                    const std::vector<int32_t>& componentEntries) {
    std::string text = "[Project]\r\n" + Line("Title", project.title) +
                       Line("Version", project.version) + Line("Company", project.company);
    text +=
        Line("Launch", project.launch ? Quoted(project.launch->name) + "," + std::to_string(launch)
                                      : "\"\",-1");
    text += Line("Multicomp", project.container ? "1" : "0");
    for (size_t i = 0; i < project.components.size(); ++i) {
      const RecipeComponent& c = project.components[i];
      // Components are keyed from 1. Each line holds the source name, the reserved entry, then the
      // main-folders and selected flags as 1 or 0.
      text += Line("Component" + std::to_string(i + 1),
                   Quoted(c.sourceName) + "," + std::to_string(componentEntries[i]) + "," +
                       (c.mainFolders ? "1" : "0") + "," + (c.selected ? "1" : "0"));
    }
    if (std::string readme = Reference(project, &RecipeDesktopFile::readme); !readme.empty()) {
      text += Line("Readme", readme);
    }
    if (std::string eula = Reference(project, &RecipeDesktopFile::licence); !eula.empty()) {
      text += Line("EULA", eula);
    }
    return text;
  }

  static std::string PalmSection(const RecipeProject& project,
                                 const std::vector<int32_t>& entries) {
    std::string text = "[Palm]\r\n";
    for (size_t i = 0; i < project.handheld.size(); ++i) {
      text += Line("File" + std::to_string(i + 1),
                   Quoted(project.handheld[i].name) + "," + std::to_string(entries[i]));
    }
    return text;
  }

  // The section's folders: the section's own first, then the ones the recipe lists, then the
  // ones its files name, each once.
  static std::vector<std::string> FolderList(const RecipeProject& project, int section) {
    // Folder0 is the empty name, the section's own folder, so a file without a folder maps to
    // index 0.
    std::vector<std::string> folders = {""};
    auto add = [&](const std::string& folder) {
      for (const std::string& known : folders) {
        if (known == folder) return;
      }
      folders.push_back(folder);
    };
    for (const std::string& folder : project.folders[section]) add(folder);
    for (const RecipeDesktopFile& file : project.files[section]) add(file.folder);
    return folders;
  }

  static std::string Extras(const RecipeDesktopFile& file) {
    // Kind 2 carries the self-register flag and kind 1 carries the ten conduit fields, each ending
    // with a comma. Any other kind adds nothing.
    if (file.kind == 2) return std::to_string(file.selfRegister ? 1 : 0) + ",";
    if (file.kind != 1) return "";
    const RecipeConduit& c = file.conduit;
    return Quoted(c.arguments) + "," + std::to_string(c.creator) + "," + Quoted(c.directory) + "," +
           Quoted(c.file0) + "," + Quoted(c.information) + "," + std::to_string(c.integrate) + "," +
           Quoted(c.module) + "," + Quoted(c.name) + "," + std::to_string(c.priority) + "," +
           Quoted(c.remote0) + ",";
  }

  static std::string DesktopSection(const RecipeProject& project, int section,
                                    const std::vector<int32_t>& entries) {
    std::string text = std::string("[") + engine::kFileSectionNames[section] + "]\r\n";
    std::vector<std::string> folders = FolderList(project, section);
    for (size_t i = 0; i < folders.size(); ++i) {
      text += Line("Folder" + std::to_string(i), Quoted(folders[i]) + ",");
    }
    for (size_t i = 0; i < project.files[section].size(); ++i) {
      const RecipeDesktopFile& file = project.files[section][i];
      size_t folder = 0;
      while (folders[folder] != file.folder) ++folder;
      text +=
          Line("File" + std::to_string(i),
               Quoted(file.name) + "," + std::to_string(folder) + "," + std::to_string(entries[i]) +
                   "," + std::to_string(file.kind) + "," + std::to_string(file.copyMode) + "," +
                   (file.shortcut ? "1" : "0") + "," + Extras(file));
    }
    return text;
  }

  Layout* layout_;
  // Maps a source path to the entry number given to it.
  std::map<std::string, int32_t> entries_;
};

}  // namespace

Layout LayOut(const RecipeProject& recipe, const std::string& recipeLabel) {
  Layout layout;
  Writer(&layout).Project(recipe, recipeLabel, &layout.rootProject);
  return layout;
}

}  // namespace pack
