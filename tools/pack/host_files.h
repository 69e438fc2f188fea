// The packaging tool's own file handling on the build machine (POSIX): whole-file reads
// with the file's times, installers read a piece at a time, the installer written whole or
// not at all, extracted members written as they are decoded. Only regular files are read:
// a FIFO or a device is refused before anything waits on it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/pack/byte_source.h"
#include "tools/pack/stream_decoder.h"

namespace pack {

// A file's times as FILETIMEs. Creation is the birth time where the file system keeps one,
// the last-write time otherwise.
struct FileTimes {
  uint64_t creation;
  uint64_t lastAccess;
  uint64_t lastWrite;
};

// Reads a regular file whole. The times are taken before the read, which may move the
// access time. On failure *error says what and why.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* contents, FileTimes* times,
                   std::string* error);

// The engine (tarnwick.exe) or launcher (launcher.exe) packed when the build names none: the
// file beside this tool (where they are delivered together), else the one the win32 preset
// built beside the host preset's (build/host/bin/tarnwick-pack finds build/win32/bin/NAME).
// Empty when neither is there.
std::string CompanionPath(const std::string& name);

// Writes a sibling temporary file and renames it over path, so path is either the complete
// new file or untouched; nothing is left behind on failure.
// An installer opened for reading in pieces; it is not read until asked.
class InstallerFile : public ByteSource {
 public:
  InstallerFile() = default;
  ~InstallerFile() override;
  InstallerFile(const InstallerFile&) = delete;
  InstallerFile& operator=(const InstallerFile&) = delete;

  bool Open(const std::string& path, std::string* error);
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

bool WriteFileWhole(const std::string& path, std::span<const uint8_t> data, std::string* error);

bool MakeDirectoryIfMissing(const std::string& path, std::string* error);

// An extracted member, written as it is decoded: Create replaces any file of that name, Put
// writes, Finish gives it the access and write times (a creation time cannot be set here)
// and, when its attributes say read-only, takes away its write permissions. A member not
// finished is removed. Failing to set the times is reported in *warning only.
class MemberFile : public ByteSink {
 public:
  MemberFile() = default;
  ~MemberFile() override;
  MemberFile(const MemberFile&) = delete;
  MemberFile& operator=(const MemberFile&) = delete;

  bool Create(const std::string& path, std::string* error);
  bool Put(std::span<const uint8_t> bytes) override;
  bool Finish(uint32_t attributes, const FileTimes& times, std::string* error,
              std::string* warning);
  // Why the last Put failed.
  std::string WriteError() const;

 private:
  std::string path_;
  int fd_ = -1;
  int writeErrno_ = 0;
};

}  // namespace pack
