/*
 * Reads, identifies and writes uninstall scripts. OwnerOfScript reads a script and compares the
 * operand of its first "Application: " line with the product name. FindRegisteredScript takes the
 * script path from the UninstallString of the product's Uninstall entry. WriteUninstallScript
 * reads up to two earlier scripts of this product into memory, then writes the working log's first
 * line, their lines and the rest of the log over script. If that merge cannot be done, it copies
 * the log there instead.
 */
#include "engine/install/earlier_scripts.h"

#include "engine/base/file_copy.h"
#include "engine/base/install_state.h"
#include "engine/base/log_text.h"
#include "engine/base/paths.h"
#include "engine/base/registry_values.h"
#include "engine/install/uninstall_registration.h"
#include "engine/project/project.h"
#include "platform/platform.h"

namespace engine {

namespace {

// The operand of the script's first line when that is an "Application: " line.
bool FirstApplicationLine(const ScriptText& script, LogLineText* name) {
  LineSpan span;
  LogLineText line;
  // Only the line at offset 0 is examined, so a script whose owner line is not first counts as
  // another product's.
  if (!NextLine(script, 0, &span) || !LineText(script, span, &line)) return false;
  const char* operand = OperandOf(line.c_str(), kApplicationLine);
  // The operand is null when the line is not an "Application: " line, and Assign fails when the
  // operand does not fit; both give false.
  return operand != nullptr && name->Assign(operand);
}

bool IsApplicationLineOf(const char* line, const char* productName) {
  const char* operand = OperandOf(line, kApplicationLine);
  return operand != nullptr && EqualIgnoringCase(operand, productName);
}

// Writes every line of the script but its "Application: " lines naming this product.
bool CarryLines(platform::Handle file, const ScriptText& script, const char* productName) {
  LineSpan span;
  // Each pass resumes at the previous line's end, and the loop stops when NextLine finds no
  // further line.
  for (uint32_t from = 0; NextLine(script, from, &span); from = span.end) {
    LogLineText line;
    // A line that LineText cannot extract is skipped rather than failing the merge. Dropping this
    // product's "Application: " lines leaves the log's first line as the merged script's only one.
    if (!LineText(script, span, &line) || IsApplicationLineOf(line.c_str(), productName)) {
      continue;
    }
    if (!WriteLine(file, line.c_str(), line.size())) return false;
  }
  return true;
}

// This product's script at path, read; false when there is none.
bool ReadOwnScript(const char* path, const char* productName, ScriptText* script) {
  // An empty path, as FindRegisteredScript leaves when there is no entry, gives false without any
  // read.
  if (*path == '\0' || OwnerOfScript(path, productName) != ScriptOwner::kThis) return false;
  return ReadScript(path, script) == ScriptRead::kRead;
}

// The two paths are compared after ResolvePath, ignoring case. If either cannot be resolved, they
// count as different files.
bool SameFile(const char* a, const char* b) {
  PathBuffer first;
  PathBuffer second;
  return ResolvePath(a, &first) && ResolvePath(b, &second) &&
         EqualIgnoringCase(first.c_str(), second.c_str());
}

// The merged script: the working log's first line, the earlier scripts' lines, the rest.
bool WriteMergedScript(platform::Handle file, const ScriptText& log, const ScriptText* earlier,
                       size_t count, const char* productName) {
  LineSpan first;
  // The log's first line is the "Application: " line that InstallDesktop appends right after
  // opening the log.
  if (!NextLine(log, 0, &first) ||
      !WriteLine(file, log.bytes + first.start, first.end - first.start)) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!CarryLines(file, earlier[i], productName)) return false;
  }
  LineSpan second;
  // A one-line log has nothing after its first line, which counts as success. Otherwise every byte
  // from the second line to the end is written as it stands.
  return !NextLine(log, first.end, &second) ||
         WriteAll(file, log.bytes + second.start, log.size - second.start);
}

}  // namespace

ScriptOwner OwnerOfScript(const char* path, const char* productName) {
  ScriptText script;
  ScriptRead read = ReadScript(path, &script);
  // A missing read with the file present on disk falls through to kAnother. An empty file records
  // nothing, so it counts as kNone.
  if (read == ScriptRead::kEmpty || (read == ScriptRead::kMissing && !FileExists(path))) {
    return ScriptOwner::kNone;
  }
  // A script that exists but cannot be read counts as another product's, so CheckDestination
  // reports kAnotherProduct for it.
  if (read != ScriptRead::kRead) return ScriptOwner::kAnother;
  LogLineText name;
  bool own = FirstApplicationLine(script, &name) && EqualIgnoringCase(name.c_str(), productName);
  // The script is released only on this path, because the earlier returns read nothing that needs
  // releasing.
  ReleaseScript(&script);
  return own ? ScriptOwner::kThis : ScriptOwner::kAnother;
}

bool FindRegisteredScript(const char* productName, PathBuffer* out) {
  out->Clear();
  FixedString<2 * platform::kMaxPath> entry;
  PathBuffer command;
  if (!FormatText(&entry, "%s\\%s", kUninstallKey, productName) ||
      !ReadPathValueAt(platform::kLocalMachine, entry.c_str(), kUninstallStringValue, &command)) {
    return false;
  }
  FixedString<16> marker;
  FormatText(&marker, "%s -u", kUninstallerName);
  const char* found = nullptr;
  // Every position is tried, ignoring case, until the first "tnwu.exe -u". For example,
  // "C:\WINDOWS\tnwu.exe -uD:\App\install.log" gives "D:\App\install.log", matching the "%s -u%s"
  // that RegisterUninstall writes.
  for (const char* c = command.c_str(); *c != '\0' && found == nullptr; ++c) {
    if (StartsWithIgnoringCase(c, marker.c_str())) found = c + marker.size();
  }
  return found != nullptr && out->Assign(found);
}

void WriteUninstallScript(const char* script, const char* earlier) {
  PathBuffer name;
  FormUninstallName(RootProject, &name);
  // There are at most two earlier scripts: the one the Uninstall entry ran and the one already at
  // script.
  ScriptText carried[2];
  size_t count = 0;
  if (ReadOwnScript(earlier, name.c_str(), &carried[count])) ++count;
  // When the registered script is the file at script, it is read once, so its lines are not
  // carried twice.
  if (!(count == 1 && SameFile(earlier, script)) &&
      ReadOwnScript(script, name.c_str(), &carried[count])) {
    ++count;
  }
  ScriptText log;
  bool merged = false;
  if (ReadScript(LogPath.c_str(), &log) == ScriptRead::kRead) {
    // Both earlier scripts are already in memory, so replacing the file at script here loses none
    // of their lines.
    platform::Handle file = platform::CreateOutputFile(script);
    if (file != platform::kNoHandle) {
      merged = WriteMergedScript(file, log, carried, count, name.c_str());
      platform::CloseFile(file);
    }
    ReleaseScript(&log);
  }
  for (size_t i = 0; i < count; ++i) ReleaseScript(&carried[i]);
  // At the least the new installation stays removable.
  if (!merged) platform::CopyFileReplacing(LogPath.c_str(), script);
}

}  // namespace engine
