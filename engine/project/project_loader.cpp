/*
 * Turns a project file, read key by key through the platform's profile-string calls, into a
 * Project, and with recursion also the component sub-project files that lie beside it. Each file's
 * values go through one reused Value. The field readers note what they expect before calling the
 * plain parsers, so Fail can copy the path, section, key, text, offset and expectation into the
 * caller's LoadFault. LoadFile reads the Project keys, then the components and their sub-projects
 * depth-first, then the Palm files, then the folders and desktop files section by section, and
 * last EULA and Readme. One LoadContext carries the chain of open files, the file count and the
 * fault target through that recursion.
 */
#include "engine/project/project_loader.h"

#include "engine/project/file_names.h"
#include "platform/platform.h"

namespace engine {

// ---- value parsers ------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The terminating '\0' is not blank, so the walk always stops inside the string.
const char* SkipBlanks(const char* cursor) {
  while (IsBlank(*cursor)) ++cursor;
  return cursor;
}

bool ParseQuotedString(const char** cursor, char* target, size_t width) {
  const char* open = SkipBlanks(*cursor);
  if (*open != '"') return false;
  const char* close = open + 1;
  // The first quote after the opening one closes the string, since there is no escape. Without a
  // closing quote, neither target nor cursor changes.
  while (*close != '"') {
    if (*close == '\0') return false;
    ++close;
  }
  size_t length = 0;
  // At most width - 1 characters are copied and the text is always terminated. A longer string is
  // cut but still consumed whole: with width 4, "abcdef" gives abc and the cursor moves past the
  // closing quote.
  for (const char* c = open + 1; c < close && length + 1 < width; ++c) target[length++] = *c;
  target[length] = '\0';
  *cursor = close + 1;
  return true;
}

namespace {

// Digits up to a blank, a comma or the end of the value; value * 10 + digit in 32 bits.
bool ParseDigits(const char** cursor, uint32_t* target) {
  const char* c = *cursor;
  // At least one digit is required, so an empty field, a lone "-" or "+5" fails here.
  if (*c < '0' || *c > '9') return false;
  uint32_t value = 0;
  for (; *c >= '0' && *c <= '9'; ++c) value = value * 10 + static_cast<uint32_t>(*c - '0');
  // The digits must end the field: "12x" fails, while "12", "12 " and "12," pass and leave the
  // cursor on the terminator.
  if (*c != '\0' && *c != ',' && !IsBlank(*c)) return false;
  *cursor = c;
  *target = value;
  return true;
}

}  // namespace

bool ParseSignedNumber(const char** cursor, int32_t* target) {
  const char* c = SkipBlanks(*cursor);
  // The minus must touch the digits, so "- 5" fails. Negation is done unsigned and cast back: "-5"
  // gives -5, and "4294967295" also gives -1.
  bool negative = *c == '-';
  if (negative) ++c;
  uint32_t value = 0;
  if (!ParseDigits(&c, &value)) return false;
  *target = static_cast<int32_t>(negative ? 0u - value : value);
  *cursor = c;
  return true;
}

bool ParseUnsignedNumber(const char** cursor, uint32_t* target) {
  const char* c = SkipBlanks(*cursor);
  if (!ParseDigits(&c, target)) return false;
  *cursor = c;
  return true;
}

bool ParseSeparator(const char** cursor) {
  const char* c = SkipBlanks(*cursor);
  if (*c != ',') return false;
  *cursor = SkipBlanks(c + 1);
  return true;
}

// ---- the loader ---------------------------------------------------------------------------

namespace {

constexpr const char kExpectString[] = "a string in double quotes";
constexpr const char kExpectClosingQuote[] = "a closing double quote";
constexpr const char kExpectComma[] = "a comma before the next field";
constexpr const char kExpectSigned[] = "a number (digits, optionally after \"-\")";
constexpr const char kExpectUnsigned[] = "an unsigned number (digits only)";
constexpr const char kExpectFileName[] =
    "a plain file name (no folder, drive or device: no '\\', '/' or ':', no trailing dot or "
    "blank)";
constexpr const char kExpectFolderName[] =
    "a sub-folder name (names joined by single '\\'; no drive, device or \"..\", no '/' or "
    "':', no trailing dot or blank)";

// One load of a tree: the files on the way down from the root, for the cycle guard, and
// how many files were read.
struct LoadContext {
  // These point to the root's path and to the subPath buffers of the LoadSubProjects frames still
  // on the stack, so they are valid only during the descent that pushed them.
  const char* chain[kMaxProjectDepth + 1];
  int depth = 0;
  int filesRead = 0;
  LoadFault* fault = nullptr;
};

// One value being read: where it came from and how far its fields have been taken.
struct Value {
  const char* path;
  const char* section;
  FixedString<16> key;
  // Every Read overwrites this one buffer, so Fail copies it out before the next value is read.
  char text[kValueBufferSize];
  const char* cursor;
  // Each field reader sets this before it parses, so after a failure it names the field that
  // stopped the value.
  const char* expected = "";
};

// Number -1 reads the bare key; otherwise ("Palm", "File", 3) reads File3. A missing key reads as
// empty, and that is how every list loop finds its end.
void Read(Value* value, const char* section, const char* key, int32_t number = -1) {
  value->section = section;
  value->key.Assign(key);
  if (number >= 0) value->key.AppendDecimal(static_cast<uint32_t>(number), 1);
  platform::ReadProfileString(section, value->key.c_str(), "", value->text, kValueBufferSize,
                              value->path);
  value->cursor = value->text;
}

bool Fail(LoadContext* context, const char* path, const char* section, const char* key,
          const char* text, uint32_t offset, const char* expected) {
  // Fail always answers false, so callers return its result directly; without a fault target the
  // details are dropped.
  if (LoadFault* fault = context->fault; fault != nullptr) {
    fault->path.Assign(path);
    fault->section.Assign(section);
    fault->key.Assign(key);
    fault->value.Assign(text);
    fault->offset = offset;
    fault->expected = expected;
  }
  return false;
}

bool Fail(LoadContext* context, const Value& value) {
  // The offset points where the failing reader began after blanks: for the text "a" x, the comma
  // reader fails and the offset points at the x.
  const char* at = SkipBlanks(value.cursor);
  return Fail(context, value.path, value.section, value.key.c_str(), value.text,
              static_cast<uint32_t>(at - value.text), value.expected);
}

// The field readers remember what they wanted, so that a failure can say so.
template <size_t N>
bool String(Value* value, FixedString<N>* target) {
  // ParseQuotedString fails only when there is no opening quote or no closing one, so the first
  // non-blank character decides which message applies.
  value->expected = *SkipBlanks(value->cursor) == '"' ? kExpectClosingQuote : kExpectString;
  return ParseQuotedString(&value->cursor, target);
}
bool Signed(Value* value, int32_t* target) {
  value->expected = kExpectSigned;
  return ParseSignedNumber(&value->cursor, target);
}
bool Unsigned(Value* value, uint32_t* target) {
  value->expected = kExpectUnsigned;
  return ParseUnsignedNumber(&value->cursor, target);
}
bool Separator(Value* value) {
  value->expected = kExpectComma;
  return ParseSeparator(&value->cursor);
}
bool NextSigned(Value* value, int32_t* target) { return Separator(value) && Signed(value, target); }
bool NextUnsigned(Value* value, uint32_t* target) {
  return Separator(value) && Unsigned(value, target);
}
template <size_t N>
bool NextString(Value* value, FixedString<N>* target) {
  return Separator(value) && String(value, target);
}

// The name in the value's first field would put its file or folder outside the folder it
// belongs in: the value fails at the name.
bool FailName(LoadContext* context, Value* value, const char* expected) {
  // Going back to the start makes the offset point at the name's opening quote.
  value->cursor = value->text;
  value->expected = expected;
  return Fail(context, *value);
}

bool OutOfMemory(LoadContext* context, const Value& value) {
  return Fail(context, value.path, value.section, value.key.c_str(), value.text, 0,
              "memory for one more list element");
}

// Launch is read leniently: whatever does not parse only leaves the project without one. But
// a launch file that is copied is copied under its name, which must then be a plain one.
bool ReadLaunch(Project* project, Value* value, LoadContext* context) {
  DesktopFile& launch = project->Launch;
  launch.EntryNumber = -1;
  Read(value, "Project", "Launch");
  // Without a leading quoted string, EntryNumber stays -1, which means no launch file.
  if (value->text[0] == '\0' || !String(value, &launch.Name)) return true;
  const char* c = SkipBlanks(value->cursor);
  if (*c != ',') return true;
  c = SkipBlanks(c + 1);
  // A number that fails to parse leaves EntryNumber at -1, so it is dropped quietly. Only an entry
  // number other than -1 makes the name one to check.
  ParseSignedNumber(&c, &launch.EntryNumber);
  if (launch.EntryNumber == -1 || IsPlainName(launch.Name.c_str())) return true;
  return FailName(context, value, kExpectFileName);
}

bool ReadComponents(Project* project, Value* value, LoadContext* context) {
  // Components are numbered from 1 and read until the first missing key, so a gap ends the list:
  // given Component1, Component2 and Component4, Component4 is never read.
  for (int32_t n = 1;; ++n) {
    Read(value, "Project", "Component", n);
    if (value->text[0] == '\0') return true;
    FixedString<260> sourceName;
    int32_t entryNumber = -1, useMainFolders = 1, selected = 1;
    if (!String(value, &sourceName) || !NextSigned(value, &entryNumber) ||
        !NextSigned(value, &useMainFolders) || !NextSigned(value, &selected)) {
      return Fail(context, *value);
    }
    if (!AddComponent(project, sourceName.c_str(), entryNumber, useMainFolders, selected)) {
      return OutOfMemory(context, *value);
    }
  }
}

bool ReadHandheldFiles(Project* project, Value* value, LoadContext* context) {
  for (int32_t n = 1;; ++n) {
    Read(value, "Palm", "File", n);
    if (value->text[0] == '\0') return true;
    FixedString<260> name;
    int32_t entryNumber = -1;
    if (!String(value, &name) || !NextSigned(value, &entryNumber)) return Fail(context, *value);
    // The name is checked only after all fields parse, so a malformed value reports its bad field
    // rather than its name.
    if (!IsPlainName(name.c_str())) return FailName(context, value, kExpectFileName);
    if (!AddHandheldFile(project, name.c_str(), entryNumber)) return OutOfMemory(context, *value);
  }
}

bool ReadFolders(Project* project, int32_t section, Value* value, LoadContext* context) {
  // Folders and desktop files are numbered from 0, unlike components and Palm files.
  for (int32_t n = 0;; ++n) {
    Read(value, kFileSectionNames[section], "Folder", n);
    if (value->text[0] == '\0') return true;
    FixedString<260> name;
    // Only the name counts; the comma must follow, and what follows it is not looked at. A
    // folder may lie deeper than one level below the section's directory ("Docs\Manual":
    // the installation makes and logs every level), but never outside it.
    if (!String(value, &name)) return Fail(context, *value);
    value->expected = kExpectComma;
    if (*SkipBlanks(value->cursor) != ',') return Fail(context, *value);
    if (!IsSubFolderPath(name.c_str())) return FailName(context, value, kExpectFolderName);
    if (!AddFolder(project, section, name.c_str())) return OutOfMemory(context, *value);
  }
}

// These ten fields follow the six common ones; Conduit itself is not in the file. The first field
// that fails stops the chain, and the fields before it stay filled.
bool ReadConduitRecord(ConduitRecord* record, Value* value) {
  return NextString(value, &record->Arguments) && NextUnsigned(value, &record->Creator) &&
         NextString(value, &record->Directory) && NextString(value, &record->File0) &&
         NextString(value, &record->Information) && NextUnsigned(value, &record->Integrate) &&
         NextString(value, &record->Module) && NextString(value, &record->Name) &&
         NextUnsigned(value, &record->Priority) && NextString(value, &record->Remote0);
}

bool ReadDesktopFiles(Project* project, int32_t section, Value* value, LoadContext* context) {
  for (int32_t n = 0;; ++n) {
    Read(value, kFileSectionNames[section], "File", n);
    if (value->text[0] == '\0') return true;
    FixedString<260> name;
    int32_t folderIndex = -1, entryNumber = -1, kind = Plain, copyMode = 2, shortcut = 0;
    if (!String(value, &name) || !NextSigned(value, &folderIndex) ||
        !NextSigned(value, &entryNumber) || !NextSigned(value, &kind) ||
        !NextSigned(value, &copyMode) || !NextSigned(value, &shortcut)) {
      return Fail(context, *value);
    }
    if (!IsPlainName(name.c_str())) return FailName(context, value, kExpectFileName);
    int32_t index = AddDesktopFile(project, section, name.c_str(), folderIndex, entryNumber, kind,
                                   copyMode, shortcut);
    if (index < 0) return OutOfMemory(context, *value);
    // The pointer is taken after the append and used before any other append, so no Grow moves the
    // element under it.
    DesktopFile* file = project->Files[section].At(index);
    // The extras go straight into the appended file: a failure keeps what was read so far.
    if (kind == HotSyncConduit) {
      if (!ReadConduitRecord(&file->ConduitRecord, value)) return Fail(context, *value);
    } else if (kind == SelfRegistering) {
      if (!NextSigned(value, &file->SelfRegister)) return Fail(context, *value);
    } else if (kind != Plain) {
      // Any other kind fails only after the file has been appended with that kind.
      value->expected = "Kind 0 (plain), 1 (HotSync conduit) or 2 (self-registering)";
      return Fail(context, *value);
    }
  }
}

// EULA and Readme: two signed numbers, Section then Index; an empty value means none.
bool ReadFileRef(FileRef* ref, const char* key, Value* value) {
  // The reset keeps an empty value from leaving a reference from an earlier load. Section keeps
  // its old value, which the -1 Index makes meaningless.
  ref->Index = -1;
  Read(value, "Project", key);
  if (value->text[0] == '\0') return true;
  // Section and Index are not checked against the lists here; ReferencedFile answers nullptr for
  // either out of range.
  return Signed(value, &ref->Section) && NextSigned(value, &ref->Index);
}

// "<directory of path>\%08d": the sub-project files lie beside the file that lists them.
bool FormSubProjectPath(const char* path, int32_t entryNumber, PathBuffer* subPath) {
  size_t directoryLength = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    // The directory part runs to the last backslash or slash, or to a drive colon in the second
    // place. "C:\Setup\root.ini" keeps C:\Setup\, so entry 3 gives C:\Setup\00000003; "root.ini"
    // keeps nothing, giving 00000003.
    if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) directoryLength = i + 1;
  }
  subPath->Clear();
  for (size_t i = 0; i < directoryLength; ++i) {
    if (!subPath->AppendChar(path[i])) return false;
  }
  return AppendEntryFileName(subPath, entryNumber);
}

bool SamePath(const char* a, const char* b) {
  // Only ASCII letters are folded; slashes, short names and relative spellings are compared as
  // written.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (; *a != '\0' && upper(*a) == upper(*b); ++a, ++b) {
  }
  // The loop stops at the end of a or at the first difference; the paths match only when both
  // ended there.
  return upper(*a) == upper(*b);
}

bool LoadFile(Project* project, const char* path, bool recursive, LoadContext* context);

bool LoadSubProjects(Project* project, const char* path, LoadContext* context) {
  for (int32_t i = 0; i < project->Components.count; ++i) {
    Component* component = project->Components.At(i);
    FixedString<16> key;
    key.Assign("Component");
    key.AppendDecimal(static_cast<uint32_t>(i + 1), 1);
    PathBuffer subPath;
    if (!FormSubProjectPath(path, component->EntryNumber, &subPath)) {
      return Fail(context, path, "Project", key.c_str(), "", 0,
                  "a sub-project path of at most 259 characters");
    }
    // The chain includes the file that lists the component, so a file naming itself fails too.
    // This check runs before the depth check, so a deep cycle is still reported as a cycle.
    for (int level = 0; level < context->depth; ++level) {
      if (SamePath(context->chain[level], subPath.c_str())) {
        return Fail(context, path, "Project", key.c_str(), subPath.c_str(), 0,
                    "a sub-project that is not already being loaded above it");
      }
    }
    // The root runs its components at depth 1, so a project eight levels down loads at depth 8,
    // while its own components would be a ninth level and fail here. This also keeps chain within
    // its kMaxProjectDepth + 1 slots.
    if (context->depth > kMaxProjectDepth) {
      return Fail(context, path, "Project", key.c_str(), subPath.c_str(), 0,
                  "components nested at most 8 deep");
    }
    if (!LoadFile(component->SubProject, subPath.c_str(), true, context)) return false;
  }
  return true;
}

bool LoadFile(Project* project, const char* path, bool recursive, LoadContext* context) {
  // The count comes before any reading, so the root is the first of the limit and a refused file
  // leaves the project unchanged.
  if (++context->filesRead > kMaxProjectFiles) {
    return Fail(context, path, "", "", "", 0, "at most 256 project files in one tree");
  }
  Value value;
  value.path = path;

  platform::ReadProfileString("Project", "Title", "", project->Title.buffer(), 80, path);
  project->Title.Adopt();
  // A missing file reads exactly like one without a Title, so this check is also the only test
  // that the file exists.
  if (project->Title.empty()) {
    return Fail(context, path, "Project", "Title", "", 0,
                "a project file with a Title (a missing file reads as empty)");
  }
  platform::ReadProfileString("Project", "Version", "", project->Version.buffer(), 80, path);
  project->Version.Adopt();
  platform::ReadProfileString("Project", "Company", "", project->Company.buffer(), 80, path);
  project->Company.Adopt();
  if (!ReadLaunch(project, &value, context)) return false;
  project->Multicomp =
      static_cast<int32_t>(platform::ReadProfileInt("Project", "Multicomp", 0, path));

  // Each list is freed just before it is read, so loading into a filled project replaces its lists
  // instead of appending to them.
  ReleaseComponents(project);
  if (!ReadComponents(project, &value, context)) return false;
  if (recursive) {
    // The file pushes itself before loading its components, so the cycle check can see it; depth
    // is restored whether or not the descent succeeds.
    context->chain[context->depth++] = path;
    bool loaded = LoadSubProjects(project, path, context);
    --context->depth;
    if (!loaded) return false;
  }

  // Sub-projects load before these lists are touched, so a sub-project fault leaves this project's
  // Palm and desktop lists as they were.
  project->HandheldFiles.Free();
  if (!ReadHandheldFiles(project, &value, context)) return false;

  for (int32_t section = 0; section < kFileSectionCount; ++section)
    project->Folders[section].Free();
  for (int32_t section = 0; section < kFileSectionCount; ++section) project->Files[section].Free();
  // Each section's folders are read before its files. A failure in System leaves Application
  // complete and Conduit empty, since all lists were freed above.
  for (int32_t section = 0; section < kFileSectionCount; ++section) {
    if (!ReadFolders(project, section, &value, context) ||
        !ReadDesktopFiles(project, section, &value, context)) {
      return false;
    }
  }

  if (!ReadFileRef(&project->Eula, "EULA", &value)) return Fail(context, value);
  if (!ReadFileRef(&project->Readme, "Readme", &value)) return Fail(context, value);
  return true;
}

}  // namespace

bool LoadProject(Project* project, const char* path, bool recursive, LoadFault* fault) {
  // A fresh context for each call, so the file count, chain and depth start at zero for every
  // load.
  LoadContext context;
  context.fault = fault;
  return LoadFile(project, path, recursive, &context);
}

}  // namespace engine
