// The files the HotSync Manager stand-in keeps beside its executable: the settings every start
// reads, and the record every start appends its command line to (one line a start).
#pragma once
#include <cstdio>
#include <string>

namespace standin {

inline constexpr char kHotSyncSettingsFileName[] = "hotsync_standin.ini";
inline constexpr char kHotSyncStartsFileName[] = "hotsync_standin.log";

// How often the stand-in at hotSyncPath has been started: the lines of its record.
inline int HotSyncStarts(const std::string& hotSyncPath) {
  size_t slash = hotSyncPath.find_last_of('\\');
  std::string folder = slash == std::string::npos ? "." : hotSyncPath.substr(0, slash);
  std::FILE* file = std::fopen((folder + "\\" + kHotSyncStartsFileName).c_str(), "rb");
  if (file == nullptr) return 0;
  int lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
  std::fclose(file);
  return lines;
}

}  // namespace standin
