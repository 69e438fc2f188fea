/*
 * Runs the tarnwick-pack command line: RunTool picks the command from argv[1], and each command
 * parses its own options from argv[2] on through ParseOptions. Mistakes in the arguments go
 * through Usage and end with kExitUsage; other failures are printed by Complain and end with
 * kExitFailure. build, check and plan gather a project with its data, or a recipe, into Contents
 * and run the project check on them. build then packs the engine as entry 0, the project as entry
 * 1 and the data as entries 2 on behind the launcher. list, extract and verify open an installer
 * through Open and walk its entries, decoding each stream.
 */
#include "tools/pack/cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/entry_map.h"
#include "tools/pack/file_time.h"
#include "tools/pack/help_text.h"
#include "tools/pack/host_files.h"
#include "tools/pack/init_command.h"
#include "tools/pack/package_reader.h"
#include "tools/pack/package_writer.h"
#include "tools/pack/plan.h"
#include "tools/pack/project_check.h"
#include "tools/pack/project_writer.h"
#include "tools/pack/recipe.h"
#include "tools/pack/recipe_convert.h"
#include "tools/pack/stream_decoder.h"

namespace pack {

namespace {

// Every packed entry gets these attributes unless --attributes gives others.
constexpr uint32_t kDefaultAttributes = 0x20;  // archive

void Complain(const std::string& message) { std::cerr << "tarnwick-pack: " << message << "\n"; }

// Returns kExitUsage so a caller can return its result directly; failures that are not the user's
// arguments use kExitFailure instead.
int Usage(const std::string& message) {
  Complain(message);
  std::cerr << "try 'tarnwick-pack --help'\n";
  return kExitUsage;
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Takes an optional 0x or 0X prefix and one to eight hex digits; on failure *value is left
// untouched.
bool ParseHex32(const std::string& text, uint32_t* value) {
  std::string digits = text;
  // A bare "0x" is not stripped, since the size must exceed 2, and then fails on the 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
  }
  // Eight digits at most, so the shifts below never push bits out of 32.
  if (digits.empty() || digits.size() > 8) return false;
  uint32_t result = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    // For "2A": 2 first, then 2 << 4 | 10 = 42.
    result = result << 4 | static_cast<uint32_t>(digit);
  }
  *value = result;
  return true;
}

// ParseOptions treats an entry with a non-null flag as a flag and otherwise writes through value,
// so one of the two must be set.
struct Option {
  const char* longName;
  const char* shortName;              // or nullptr
  std::optional<std::string>* value;  // an option with a value, or
  bool* flag;                         // one without
};

// Accepts "--name VALUE", "--name=VALUE" and flags; a lone "--" ends the options. Everything
// else, from argv[first] on, is an operand.
int ParseOptions(const std::string& command, int argc, char** argv, int first,
                 const std::vector<Option>& known, std::vector<std::string>* operands) {
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    // An empty argument is an operand; a lone "-" goes on to matching, finds no option and is
    // refused.
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      operands->push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const Option* match = nullptr;
    std::optional<std::string> inlineValue;
    // The loop does not stop at a match, so a later entry wins; the rfind test is a starts-with
    // check, so "--engine=x" matches "--engine" with the value "x".
    for (const Option& k : known) {
      std::string longName = k.longName;
      // A short name matches only exactly: neither "-o=x" nor "-ox" is taken.
      if (arg == longName || (k.shortName != nullptr && arg == k.shortName)) {
        match = &k;
      } else if (arg.rfind(longName + "=", 0) == 0) {
        match = &k;
        inlineValue = arg.substr(longName.size() + 1);
      }
    }
    // The first bad option ends parsing; nothing after it is looked at.
    if (match == nullptr) return Usage(command + ": unknown option '" + arg + "'");
    if (match->flag != nullptr) {
      if (inlineValue) return Usage(command + ": " + match->longName + " takes no value");
      *match->flag = true;
      continue;
    }
    // A value option may appear once, inline or not; a flag may be repeated.
    if (match->value->has_value()) return Usage(command + ": " + match->longName + " given twice");
    if (inlineValue) {
      *match->value = *inlineValue;
    } else if (i + 1 < argc) {
      *match->value = argv[++i];
    } else {
      return Usage(command + ": " + match->longName + " needs a value");
    }
  }
  return kExitOk;
}

// Options not given stay empty; FindCompanion fills launcher and engine when they are.
struct BuildOptions {
  std::optional<std::string> launcher;
  std::optional<std::string> engine;
  std::optional<std::string> project;
  std::optional<std::string> entries;
  std::optional<std::string> output;
  std::optional<std::string> attributes;
  bool force = false;
  std::vector<std::string> operands;  // the recipe, or the data files of a project
};

// A launcher or engine not named: the one delivered with the tool, or the win32 build's.
int FindCompanion(std::optional<std::string>* path, const char* option, const char* name,
                  const std::string& command = "build") {
  // A path given on the command line is kept without looking for a companion.
  if (*path) return kExitOk;
  *path = CompanionPath(name);
  // An empty path from CompanionPath means no companion was found.
  if (!path->value().empty()) return kExitOk;
  return Usage(command + ": " + option + " is missing, and no " + name +
               " lies beside tarnwick-pack or in the win32 build (build/win32/bin)");
}

int ParseBuild(int argc, char** argv, BuildOptions* options) {
  const std::vector<Option> known = {{"--launcher", nullptr, &options->launcher, nullptr},
                                     {"--engine", nullptr, &options->engine, nullptr},
                                     {"--project", nullptr, &options->project, nullptr},
                                     {"--entries", nullptr, &options->entries, nullptr},
                                     {"--attributes", nullptr, &options->attributes, nullptr},
                                     {"--force", nullptr, nullptr, &options->force},
                                     {"--output", "-o", &options->output, nullptr}};
  // Parsing starts at argv[2]; argv[1] is the command itself.
  if (int status = ParseOptions("build", argc, argv, 2, known, &options->operands);
      status != kExitOk) {
    return status;
  }
  // Without --project the single operand is the recipe; with it, the operands are the data files
  // and may be none.
  if (!options->project) {
    if (options->operands.empty()) return Usage("build: give a recipe, or --project PROJECT");
    if (options->operands.size() > 1 || options->entries) {
      return Usage("build: a recipe names its own files: give no --entries or DATA with it");
    }
  }
  if (int status = FindCompanion(&options->launcher, "--launcher", "launcher.exe");
      status != kExitOk) {
    return status;
  }
  if (int status = FindCompanion(&options->engine, "--engine", "tarnwick.exe"); status != kExitOk) {
    return status;
  }
  // -o is checked last, so a missing launcher or engine is reported first.
  if (!options->output) return Usage("build: -o OUT is missing");
  return kExitOk;
}

// Times start zeroed and are filled in by ReadWholeFile.
struct InputFile {
  std::string path;
  std::vector<uint8_t> content;
  FileTimes times{};
};

// Which files are entries 2..; kExitOk, or the exit status after saying what is wrong.
int MapData(const std::string& command, const std::optional<std::string>& manifest,
            const std::vector<std::string>& data, std::vector<EntrySource>* entries) {
  std::string error;
  // kCommandLine is a mistake in the arguments and gets the usage exit; kInvalid leaves the switch
  // for the plain failure exit.
  switch (MapDataEntries(manifest, data, entries, &error)) {
    case EntryMapStatus::kOk:
      return kExitOk;
    case EntryMapStatus::kCommandLine:
      return Usage(command + ": " + error);
    case EntryMapStatus::kInvalid:
      break;
  }
  Complain(error);
  return kExitFailure;
}

bool ReadInput(const std::string& path, InputFile* file) {
  std::string error;
  file->path = path;
  // Reads the content and the file times together; on failure the error is printed here.
  if (ReadWholeFile(path, &file->content, &file->times, &error)) return true;
  Complain(error);
  return false;
}

// Runs the project check and prints what it found.
CheckResult CheckInputs(const InputFile& project, const std::vector<InputFile>& data) {
  std::vector<CheckedFile> staged;
  // The findings are printed to stderr one per line, whatever the result, before the caller judges
  // it.
  for (const InputFile& file : data) staged.push_back(CheckedFile{file.path, file.content});
  CheckResult result = CheckProject(CheckedFile{project.path, project.content}, staged);
  DropStagedFiles();
  for (const Finding& finding : result.findings) std::cerr << FormatFinding(finding) << "\n";
  return result;
}

constexpr const char kRefusal[] =
    "the engine would refuse this project (\"There is data missing. Installation will "
    "terminate.\")";

int DanglingCount(const CheckResult& result) {
  int count = 0;
  for (const Finding& finding : result.findings) count += finding.dangling;
  return count;
}

// Plural(1, "warning", "warnings") gives "1 warning"; 0 gives "0 warnings".
std::string Plural(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A recipe is a TOML file; anything else check takes for a project file.
bool IsRecipe(const std::string& path) {
  // Case-sensitive, and at least one character must come before ".toml": a bare ".toml" or
  // "x.TOML" counts as a project.
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
}

// What goes into the package after the engine: the project file (entry 1) and the data.
struct Contents {
  // The project becomes entry 1 and data[i] entry i + 2.
  InputFile project;
  std::vector<InputFile> data;
};

// A project file, its data from a manifest and the DATA arguments.
int GatherProject(const std::string& command, const std::string& projectPath,
                  const std::optional<std::string>& manifest, const std::vector<std::string>& data,
                  Contents* contents) {
  std::vector<EntrySource> sources;
  // The data is mapped first, so argument mistakes are reported before any file is read.
  if (int status = MapData(command, manifest, data, &sources); status != kExitOk) return status;
  if (!ReadInput(projectPath, &contents->project)) return kExitFailure;
  // data is sized to the sources so data[i] belongs to sources[i]; the first unreadable file stops
  // the gathering.
  contents->data.resize(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!ReadInput(sources[i].path, &contents->data[i])) return kExitFailure;
  }
  return kExitOk;
}

// A recipe: the project files it lays out carry the recipe's times.
int GatherRecipe(const std::string& recipePath, Contents* contents) {
  RecipeProject recipe;
  std::vector<std::string> errors;
  // Every error the recipe loader found is printed, not only the first.
  if (!LoadRecipe(recipePath, &recipe, &errors)) {
    for (const std::string& error : errors) std::cerr << "error: " << error << "\n";
    Complain(recipePath + ": nothing built");
    return kExitFailure;
  }
  InputFile recipeFile;
  // The recipe file is read only for its times, which written gives to every file laid out from
  // it.
  if (!ReadInput(recipePath, &recipeFile)) return kExitFailure;
  auto written = [&](const std::string& label, const std::string& text) {
    return InputFile{label, std::vector<uint8_t>(text.begin(), text.end()), recipeFile.times};
  };
  Layout layout = LayOut(recipe, recipePath);
  contents->project = written(recipePath, layout.rootProject);
  for (const LaidOutEntry& entry : layout.data) {
    contents->data.push_back(written(entry.label, entry.content));
    // An entry with a path is read over the laid-out text: ReadInput replaces its label, content
    // and times with the file's.
    if (!entry.path.empty() && !ReadInput(entry.path, &contents->data.back())) {
      return kExitFailure;
    }
  }
  return kExitOk;
}

int Check(int argc, char** argv) {
  std::optional<std::string> manifest;
  std::vector<std::string> operands;
  const std::vector<Option> known = {{"--entries", nullptr, &manifest, nullptr}};
  if (int status = ParseOptions("check", argc, argv, 2, known, &operands); status != kExitOk) {
    return status;
  }
  if (operands.empty()) return Usage("check: PROJECT is missing");
  const std::string projectPath = operands.front();
  // Only the extension decides whether the operand is a recipe.
  const bool recipe = IsRecipe(projectPath);
  if (recipe && (operands.size() > 1 || manifest)) {
    return Usage("check: a recipe names its own files: give no --entries or DATA with it");
  }
  Contents contents;
  if (int status = recipe ? GatherRecipe(projectPath, &contents)
                          : GatherProject("check", projectPath, manifest,
                                          {operands.begin() + 1, operands.end()}, &contents);
      status != kExitOk) {
    return status;
  }
  CheckResult result = CheckInputs(contents.project, contents.data);
  // Only a project the engine would refuse fails check; references pointing at nothing are
  // reported but still exit with kExitOk.
  if (!result.loads) {
    Complain(projectPath + ": " + kRefusal);
    return kExitFailure;
  }
  std::cout << projectPath << ": the engine loads it: "
            << Plural(result.projectFiles, "project file", "project files") << ", "
            << Plural(static_cast<int>(contents.data.size()), "data entry", "data entries") << ", "
            << Plural(result.WarningCount(), "warning", "warnings");
  if (int dangling = DanglingCount(result); dangling != 0) {
    std::cout << " (" << Plural(dangling, "reference points", "references point")
              << " at nothing: build refuses it without --force)";
  }
  std::cout << "\n";
  return kExitOk;
}

int Init(int argc, char** argv) {
  std::optional<std::string> output;
  bool force = false;
  std::vector<std::string> operands;
  const std::vector<Option> known = {{"--output", "-o", &output, nullptr},
                                     {"--force", nullptr, nullptr, &force}};
  if (int status = ParseOptions("init", argc, argv, 2, known, &operands); status != kExitOk) {
    return status;
  }
  // Exactly one operand: zero or two both get the usage exit.
  if (operands.size() != 1) return Usage("init: give one DIR");
  return RunInit(operands.front(), output, force);
}

// SOURCE_DATE_EPOCH as a FILETIME, when it is set.
bool FixedTime(std::optional<uint64_t>* time) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  // Unset is not an error: time stays empty and each file keeps its own times.
  if (epoch == nullptr) return true;
  int64_t seconds = 0;
  if (!ParseSourceDateEpoch(epoch, &seconds)) {
    Complain(std::string("SOURCE_DATE_EPOCH must be decimal seconds since 1970, not '") + epoch +
             "'");
    return false;
  }
  *time = FileTimeFromUnix(seconds, 0);
  return true;
}

// Nothing is built from a project the engine would refuse, or one whose references point at
// nothing, unless forced.
bool PassesCheck(const Contents& contents, bool force) {
  CheckResult check = CheckInputs(contents.project, contents.data);
  // Passes only when the project loads and no reference dangles; otherwise --force decides, and
  // either way the reason is printed.
  if (check.loads && !check.HasDanglingReference()) return true;
  std::string why =
      !check.loads
          ? kRefusal
          : Plural(DanglingCount(check), "reference points", "references point") + " at nothing";
  if (!force) {
    Complain(contents.project.path + ": nothing built: " + why + "; --force builds it anyway");
    return false;
  }
  Complain(contents.project.path + ": building anyway (--force): " + why);
  return true;
}

int Build(int argc, char** argv) {
  BuildOptions options;
  if (int status = ParseBuild(argc, argv, &options); status != kExitOk) return status;

  uint32_t attributes = kDefaultAttributes;
  // --attributes is parsed before any file is read, so a bad value gives the usage exit.
  if (options.attributes && !ParseHex32(*options.attributes, &attributes)) {
    return Usage("build: --attributes wants a hexadecimal number, not '" + *options.attributes +
                 "'");
  }
  Contents contents;
  // Without --project, ParseBuild has already ensured there is exactly one operand, the recipe.
  if (int status = options.project ? GatherProject("build", *options.project, options.entries,
                                                   options.operands, &contents)
                                   : GatherRecipe(options.operands.front(), &contents);
      status != kExitOk) {
    return status;
  }
  std::optional<uint64_t> fixedTime;
  // A malformed SOURCE_DATE_EPOCH stops the build before the launcher and engine are read.
  if (!FixedTime(&fixedTime)) return kExitFailure;

  std::string error;
  std::vector<uint8_t> launcher;
  // The launcher's own times are not wanted, so none are read.
  if (!ReadWholeFile(*options.launcher, &launcher, nullptr, &error)) {
    Complain(error);
    return kExitFailure;
  }
  InputFile engine;
  if (!ReadInput(*options.engine, &engine)) return kExitFailure;
  // The project check runs only after the launcher and engine have been read, so a missing one is
  // reported first.
  if (!PassesCheck(contents, options.force)) return kExitFailure;

  std::vector<PackEntry> entries;
  // add moves each file's content out; entries are numbered by push order, so the engine must come
  // first, then the project, then the data.
  auto add = [&](InputFile& file) {
    PackEntry entry;
    entry.label = file.path;
    entry.content = std::move(file.content);
    // With SOURCE_DATE_EPOCH set, creation, last access and last write are all that one time.
    FileTimes times = fixedTime ? FileTimes{*fixedTime, *fixedTime, *fixedTime} : file.times;
    entry.header =
        package::EntryHeader{attributes, times.creation, times.lastAccess, times.lastWrite};
    entries.push_back(std::move(entry));
  };
  add(engine);
  add(contents.project);
  for (InputFile& file : contents.data) add(file);

  std::vector<uint8_t> installer;
  if (!BuildInstaller(launcher, entries, &installer, &error)) {
    Complain(*options.launcher + ": " + error);
    return kExitFailure;
  }
  if (!WriteFileWhole(*options.output, installer, &error)) {
    Complain(error);
    return kExitFailure;
  }
  // The launcher's length is reported as the offset where the package begins.
  std::cout << *options.output << ": " << installer.size() << " bytes, " << entries.size()
            << " entries, package at " << launcher.size() << "\n";
  return kExitOk;
}

int Convert(int argc, char** argv) {
  std::optional<std::string> manifest;
  std::optional<std::string> output;
  std::vector<std::string> operands;
  const std::vector<Option> known = {{"--entries", nullptr, &manifest, nullptr},
                                     {"--output", "-o", &output, nullptr}};
  if (int status = ParseOptions("convert", argc, argv, 2, known, &operands); status != kExitOk) {
    return status;
  }
  if (operands.size() != 1) return Usage("convert: give one PROJECT");
  if (!output) return Usage("convert: -o RECIPE is missing");
  std::string recipe;
  std::vector<std::string> errors;
  // The output path goes to the converter too, besides being where the recipe is written.
  if (!ConvertToRecipe(operands.front(), manifest, *output, &recipe, &errors)) {
    for (const std::string& error : errors) std::cerr << "error: " << error << "\n";
    Complain(operands.front() + ": nothing written");
    return kExitFailure;
  }
  std::string error;
  // The recipe is written only after conversion succeeded, so a failed conversion writes no file.
  if (!WriteFileWhole(
          *output,
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(recipe.data()), recipe.size()),
          &error)) {
    Complain(error);
    return kExitFailure;
  }
  std::cout << *output << ": recipe written\n";
  return kExitOk;
}

// Opens the installer and reads its package's layout, not its contents; reports the problems
// and says whether there were none. False with no view when the file cannot be opened.
bool Open(const std::string& path, InstallerFile* file, PackageView* view) {
  std::string error;
  // A file that cannot be opened leaves view untouched and prints the open error.
  if (!file->Open(path, &error)) {
    Complain(error);
    return false;
  }
  *view = ReadPackage(*file);
  for (const Problem& problem : view->problems) Complain(path + ": " + problem.message);
  // Only some problems are kept; the rest are counted. With 12 found and 10 kept, this prints "and
  // 2 more".
  if (view->problemCount > view->problems.size()) {
    Complain(path + ": and " + std::to_string(view->problemCount - view->problems.size()) +
             " more problems of the same kinds");
  }
  return view->Readable();
}

// Decodes every entry the launcher can place, only to learn its size; false when the file
// could not be read.
bool DecodedSizes(const std::string& path, const InstallerFile& file, const PackageView& view,
                  const std::function<void(const PackageEntry&, uint64_t)>& entry) {
  bool read = ForEachEntry(file, view, [&](const PackageEntry& e) {
    // No sink is given, so decoding only measures the size.
    Decoded decoded = DecodeStream(file, e.streamOffset, e.streamSize, nullptr);
    // On a read failure the callback returns false and entry is not called for that entry.
    if (decoded.readFailed) return false;
    entry(e, decoded.size);
    return true;
  });
  if (!read) Complain(path + ": the file could not be read");
  return read;
}

int List(const std::string& path) {
  InstallerFile file;
  PackageView view;
  bool readable = Open(path, &file, &view);
  // The listing goes on after problems as long as entries were found; with none, only the problems
  // are printed.
  if (view.entryCount == 0) return kExitFailure;
  std::printf("%s: %llu bytes, package at %u (0x%X), %u entries\n", path.c_str(),
              static_cast<unsigned long long>(view.fileSize), view.packageOffset,
              view.packageOffset, view.entryCount);
  std::printf("%5s  %-12s  %-10s  %-19s  %-19s  %-19s  %10s  %10s\n", "index", "name", "attributes",
              "created (UTC)", "last access (UTC)", "last write (UTC)", "stored", "decoded");
  bool read = DecodedSizes(path, file, view, [](const PackageEntry& entry, uint64_t decoded) {
    std::printf("%5u  %-12s  %-10s  %-19s  %-19s  %-19s  %10u  %10llu\n", entry.index,
                MemberName(entry.index).c_str(), Hex32(entry.header.attributes).c_str(),
                FormatFileTime(entry.header.creationTime).c_str(),
                FormatFileTime(entry.header.lastAccessTime).c_str(),
                FormatFileTime(entry.header.lastWriteTime).c_str(), entry.streamSize,
                static_cast<unsigned long long>(decoded));
  });
  // Problems or a failed read still print what could be listed, but end with kExitFailure.
  return readable && read ? kExitOk : kExitFailure;
}

// Decodes one entry into its member file as it goes.
bool ExtractMember(const InstallerFile& file, const PackageEntry& entry, const std::string& member,
                   std::string* error, std::string* warning) {
  MemberFile out;
  if (!out.Create(member, error)) return false;
  Decoded decoded = DecodeStream(file, entry.streamOffset, entry.streamSize, &out);
  // The write error is checked before the read error, so it is reported even when both happened.
  if (decoded.sinkFailed) {
    *error = out.WriteError();
    return false;
  }
  if (decoded.readFailed) {
    *error = "cannot read the installer at entry " + std::to_string(entry.index);
    return false;
  }
  const package::EntryHeader& h = entry.header;
  // Finish gets the entry's attributes and its three times from the package header.
  return out.Finish(h.attributes, FileTimes{h.creationTime, h.lastAccessTime, h.lastWriteTime},
                    error, warning);
}

int Extract(const std::string& path, const std::string& directory) {
  InstallerFile file;
  PackageView view;
  // Unlike list, any problem Open reports stops extraction before the directory is made.
  if (!Open(path, &file, &view)) {
    Complain(path + ": nothing extracted");
    return kExitFailure;
  }
  std::string error;
  if (!MakeDirectoryIfMissing(directory, &error)) {
    Complain(error);
    return kExitFailure;
  }
  bool read = ForEachEntry(file, view, [&](const PackageEntry& entry) {
    std::string warning;
    // Each member goes to DIR/MemberName(index); a warning is printed but does not stop the
    // extraction.
    if (!ExtractMember(file, entry, directory + "/" + MemberName(entry.index), &error, &warning)) {
      return false;
    }
    if (!warning.empty()) Complain("warning: " + warning);
    return true;
  });
  if (!read) error = path + ": the file could not be read";
  if (!error.empty()) {
    Complain(error);
    return kExitFailure;
  }
  std::cout << "extracted " << view.entryCount << " entries into " << directory << "\n";
  return kExitOk;
}

// What the launcher makes of the first problem found.
std::string Verdict(Fault fault) {
  switch (fault) {
    case Fault::kNoLocator:
      return "not an installer of this kind";
    case Fault::kDuplicateLocator:
    case Fault::kLocatorInPackage:
      return "the launcher's image and its package cannot be told apart";
    case Fault::kEmptyLocator:
      return "the launcher would refuse it (\"This installation is corrupted.\")";
    case Fault::kInstallerTooLarge:
      return "the launcher would extract nothing from it";
    case Fault::kReadFailed:
      return "it could not be checked";
    // Every other fault is one the launcher meets as a file access error.
    default:
      return "the launcher would refuse it (\"File access error\")";
  }
}

int Verify(const std::string& path) {
  InstallerFile file;
  PackageView view;
  bool readable = Open(path, &file, &view);
  // Open false with no problems means the file could not be opened; Open has already said why.
  if (!readable && view.problems.empty()) return kExitFailure;  // not opened
  uint64_t stored = 0;
  uint64_t decoded = 0;
  // Entries are decoded and their sizes summed before the verdict, so a decoding read failure is
  // also reported.
  bool read = DecodedSizes(path, file, view, [&](const PackageEntry& entry, uint64_t size) {
    stored += entry.streamSize;
    decoded += size;
  });
  if (!readable) {
    // Only the first problem's fault decides the verdict.
    Complain(path + ": " + Verdict(view.problems.front().fault));
    return kExitFailure;
  }
  if (!read) return kExitFailure;
  // Spare bytes and a missing project file are notes only; verify still succeeds.
  if (view.spareBytes != 0) {
    std::cout << path << ": note: " << view.spareBytes
              << " spare bytes between the table and entry 0\n";
  }
  if (view.entryCount < 2) std::cout << path << ": note: no project file (entry 1)\n";
  std::cout << path << ": OK, " << view.entryCount << " entries, " << stored << " bytes stored, "
            << decoded << " bytes decoded\n";
  return kExitOk;
}

// A recipe, or a project with its data, packed with the engine into the package's entries.
int PackForPlan(const std::string& input, const std::vector<std::string>& data,
                const std::optional<std::string>& manifest, std::optional<std::string> engine,
                PlanPackage* package) {
  // The recipe rule is checked before looking for the engine.
  if (IsRecipe(input) && (!data.empty() || manifest)) {
    return Usage("plan: a recipe names its own files: give no --entries or DATA with it");
  }
  // engine is taken by value, so the companion found fills only this copy.
  if (int status = FindCompanion(&engine, "--engine", "tarnwick.exe", "plan"); status != kExitOk) {
    return status;
  }
  Contents contents;
  int status = IsRecipe(input) ? GatherRecipe(input, &contents)
                               : GatherProject("plan", input, manifest, data, &contents);
  if (status != kExitOk) return status;
  InputFile engineFile;
  if (!ReadInput(*engine, &engineFile)) return kExitFailure;
  package->entries[0] = engineFile.content;
  package->entries[1] = contents.project.content;
  // Data entry i goes under key i + 2, after the engine (0) and the project (1).
  for (size_t i = 0; i < contents.data.size(); ++i) {
    package->entries[static_cast<int32_t>(i + 2)] = contents.data[i].content;
  }
  return kExitOk;
}

// An installer is planned as it stands; a recipe or a project is packed with the engine first.
int PlanInput(int argc, char** argv) {
  std::optional<std::string> manifest, engine, machine, wine, destination, users, components;
  std::vector<std::string> operands;
  const std::vector<Option> known = {
      {"--entries", nullptr, &manifest, nullptr}, {"--engine", nullptr, &engine, nullptr},
      {"--machine", nullptr, &machine, nullptr},  {"--destination", nullptr, &destination, nullptr},
      {"--users", nullptr, &users, nullptr},      {"--components", nullptr, &components, nullptr},
      {"--wine", nullptr, &wine, nullptr}};
  if (int status = ParseOptions("plan", argc, argv, 2, known, &operands); status != kExitOk) {
    return status;
  }
  if (operands.empty()) return Usage("plan: INPUT is missing");
  const std::string input = operands.front();
  // An input ending in ".exe", case-sensitive, is taken as an installer; anything else is packed
  // first.
  const bool installer = input.size() > 4 && input.compare(input.size() - 4, 4, ".exe") == 0;
  if (installer && (operands.size() > 1 || manifest || engine)) {
    return Usage("plan: an installer holds its own files: give no --entries, --engine or DATA");
  }
  PlanPackage package;
  std::string error;
  // An installer is read whole into the plan package; otherwise PackForPlan fills its entries.
  if (installer && !ReadWholeFile(input, &package.installer, nullptr, &error)) {
    Complain(error);
    return kExitFailure;
  }
  if (!installer) {
    if (int status =
            PackForPlan(input, {operands.begin() + 1, operands.end()}, manifest, engine, &package);
        status != kExitOk) {
      return status;
    }
  }
  return Plan(package, machine, wine, ReadChoices(destination, users, components));
}

// "--help" or "-h" among a command's arguments, before a lone "--".
bool WantsHelp(int argc, char** argv) {
  // The search stops at "--", so in "build -- --help" the --help is an operand.
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int RunTool(int argc, char** argv) {
  if (argc < 2) return Usage("no command given");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    // "help build" shows the build help; "help" alone shows the overview; an unknown name gets the
    // usage exit.
    const char* help = argc > 2 ? CommandHelp(argv[2]) : kOverviewHelp;
    if (help == nullptr) return Usage(std::string("no command '") + argv[2] + "'");
    std::cout << help;
    return kExitOk;
  }
  if (command == "--version") {
    std::cout << kToolVersion << "\n";
    return kExitOk;
  }
  // Per-command help wins over parsing, but only for a command CommandHelp knows.
  if (const char* help = CommandHelp(command); help != nullptr && WantsHelp(argc, argv)) {
    std::cout << help;
    return kExitOk;
  }
  if (command == "init") return Init(argc, argv);
  if (command == "build") return Build(argc, argv);
  if (command == "check") return Check(argc, argv);
  if (command == "convert") return Convert(argc, argv);
  if (command == "plan") return PlanInput(argc, argv);
  // The count must match exactly: list wants argc == 3, extract argc == 4.
  auto wantArguments = [&](int count, const char* synopsis) {
    return argc == 2 + count ? kExitOk : Usage(std::string("usage: tarnwick-pack ") + synopsis);
  };
  if (command == "list") {
    if (int status = wantArguments(1, "list INSTALLER"); status != kExitOk) return status;
    return List(argv[2]);
  }
  if (command == "extract") {
    if (int status = wantArguments(2, "extract INSTALLER DIR"); status != kExitOk) return status;
    return Extract(argv[2], argv[3]);
  }
  if (command == "verify") {
    if (int status = wantArguments(1, "verify INSTALLER"); status != kExitOk) return status;
    return Verify(argv[2]);
  }
  return Usage("unknown command '" + command + "'");
}

}  // namespace pack
