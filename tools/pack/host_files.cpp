/*
 * Implements the tool's file access on a POSIX host. Every read opens the path without blocking,
 * takes the type, size and times from that one descriptor, and refuses anything but a regular file
 * before reading. Whole files are read in pieces, while InstallerFile keeps its descriptor for
 * positional reads at any offset. WriteFileWhole publishes a file by renaming a finished temporary
 * file over the target. MemberFile writes a decoded entry, sets its times and permissions in
 * Finish, and deletes in its destructor any member that was never finished.
 */
#include "tools/pack/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tools/pack/file_time.h"

namespace pack {

namespace {

// The read-only bit of an entry's attributes; Finish tests it to remove write permissions.
constexpr uint32_t kAttributeReadOnly = 0x01;

// Reads errno, so callers build the message before any later call such as close can change it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

uint64_t FromTimestamp(const struct statx_timestamp& t) {
  return FileTimeFromUnix(t.tv_sec, t.tv_nsec);
}

uint64_t FromTimespec(const struct timespec& t) {
  // tv_nsec always lies below one billion, so it fits a uint32_t.
  return FileTimeFromUnix(t.tv_sec, static_cast<uint32_t>(t.tv_nsec));
}

// The file's type, size and times.
struct FileFacts {
  bool regular = false;
  uint64_t size = 0;
  FileTimes times{};
};

bool QueryFacts(int fd, FileFacts* facts) {
  struct statx info;
  const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
  // An empty path with AT_EMPTY_PATH describes the descriptor itself, so the facts belong to the
  // file actually opened even if the path is renamed meanwhile.
  if (statx(fd, "", AT_EMPTY_PATH, mask, &info) == 0) {
    facts->regular = S_ISREG(info.stx_mode);
    facts->size = info.stx_size;
    facts->times.lastAccess = FromTimestamp(info.stx_atime);
    facts->times.lastWrite = FromTimestamp(info.stx_mtime);
    // The birth time is used only when the kernel reports it in stx_mask, since some file systems
    // keep none.
    facts->times.creation =
        (info.stx_mask & STATX_BTIME) != 0 ? FromTimestamp(info.stx_btime) : facts->times.lastWrite;
    return true;
  }
  // Only ENOSYS, meaning no statx support, falls back to fstat; any other error is a real failure.
  if (errno != ENOSYS) return false;
  struct stat plain;
  if (fstat(fd, &plain) != 0) return false;
  facts->regular = S_ISREG(plain.st_mode);
  facts->size = static_cast<uint64_t>(plain.st_size);
  facts->times.lastAccess = FromTimespec(plain.st_atim);
  facts->times.lastWrite = FromTimespec(plain.st_mtim);
  // fstat has no birth time, so the creation time falls back to the last-write time as documented.
  facts->times.creation = facts->times.lastWrite;
  return true;
}

// Opens path for reading and keeps it only when it is a regular file. The open does not wait:
// without O_NONBLOCK, opening a FIFO blocks until something writes to it.
int OpenRegular(const std::string& path, FileFacts* facts, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot open", path);
    return -1;
  }
  // The error is set while errno still holds the cause, and close comes after.
  if (!QueryFacts(fd, facts)) {
    *error = Reason("cannot query", path);
  } else if (!facts->regular) {
    *error = "'" + path + "' is not a regular file";
  } else {
    return fd;
  }
  // Closes the descriptor on both failure paths, so no descriptor leaks.
  close(fd);
  return -1;
}

bool WriteAll(int fd, std::span<const uint8_t> data) {
  size_t done = 0;
  // write may accept fewer bytes than asked, so the loop continues from the first unwritten byte;
  // an interrupted call is simply retried.
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t CreationMode() {
  // The umask can only be read by setting it, so it is set to zero and restored at once. Example:
  // with umask 022 the result is 0644, the mode a plain create with 0666 would give.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* contents, FileTimes* times,
                   std::string* error) {
  FileFacts facts;
  int fd = OpenRegular(path, &facts, error);
  if (fd < 0) return false;
  // Cleared first, so a reused vector ends up holding only this file's bytes.
  contents->clear();
  uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Reason("cannot read", path);
      close(fd);
      return false;
    }
    // A read of zero bytes is end of file.
    if (n == 0) break;
    contents->insert(contents->end(), buffer, buffer + n);
  }
  close(fd);
  // Times are copied out only on success; they were taken at open time, before the read.
  if (times != nullptr) *times = facts.times;
  return true;
}

InstallerFile::~InstallerFile() {
  if (fd_ >= 0) close(fd_);
}

bool InstallerFile::Open(const std::string& path, std::string* error) {
  FileFacts facts;
  fd_ = OpenRegular(path, &facts, error);
  // Set even on failure, when the facts keep their default size of 0.
  size_ = facts.size;
  return fd_ >= 0;
}

bool InstallerFile::ReadAt(uint64_t offset, std::span<uint8_t> into) const {
  size_t done = 0;
  while (done < into.size()) {
    ssize_t n =
        pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // At end of file pread returns 0, so a range past the end fails rather than looping forever.
    if (n <= 0) return false;  // an error, or the file ended early
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteFileWhole(const std::string& path, std::span<const uint8_t> data, std::string* error) {
  // Keeping the temporary beside the target keeps the rename within one file system; mkostemp
  // replaces the six X's with a unique suffix.
  std::string temporary = path + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot create a file beside", path);
    return false;
  }
  // mkostemp creates the file with mode 0600; fchmod widens it to the usual umask-based mode.
  // Short-circuiting means nothing is written if fchmod fails.
  bool ok = fchmod(fd, CreationMode()) == 0 && WriteAll(fd, data);
  if (!ok) *error = Reason("cannot write", temporary);
  // close can report delayed write errors. Its failure is recorded only when nothing failed
  // earlier, so the first reason is the one kept.
  if (close(fd) != 0 && ok) {
    *error = Reason("cannot write", temporary);
    ok = false;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    *error = Reason("cannot rename the finished file to", path);
    ok = false;
  }
  // After a successful rename the temporary name no longer exists; on any failure it is removed.
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool MakeDirectoryIfMissing(const std::string& path, std::string* error) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  // An existing directory counts as success. When EEXIST names something else, the message says so
  // instead of quoting errno.
  if (errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  *error = errno == EEXIST ? "'" + path + "' exists and is not a directory"
                           : Reason("cannot create directory", path);
  return false;
}

MemberFile::~MemberFile() {
  if (fd_ < 0) return;
  close(fd_);
  // fd_ is still open only when Finish was never reached, so only unfinished members are deleted.
  unlink(path_.c_str());
}

bool MemberFile::Create(const std::string& path, std::string* error) {
  path_ = path;
  // A read-only member from an earlier extraction could not be opened for writing.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    *error = Reason("cannot replace", path);
    return false;
  }
  // O_EXCL after the unlink guarantees a fresh file; mode 0600 holds until Finish sets the final
  // permissions.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    *error = Reason("cannot create", path);
    return false;
  }
  return true;
}

bool MemberFile::Put(std::span<const uint8_t> bytes) {
  if (WriteAll(fd_, bytes)) return true;
  // Saved at the failing write because later calls may overwrite errno before WriteError runs.
  writeErrno_ = errno;
  return false;
}

std::string MemberFile::WriteError() const {
  return "cannot write '" + path_ + "': " + std::strerror(writeErrno_);
}

bool MemberFile::Finish(uint32_t attributes, const FileTimes& times, std::string* error,
                        std::string* warning) {
  UnixTime access = UnixFromFileTime(times.lastAccess);
  UnixTime write = UnixFromFileTime(times.lastWrite);
  struct timespec stamps[2] = {{access.seconds, static_cast<long>(access.nanoseconds)},
                               {write.seconds, static_cast<long>(write.nanoseconds)}};
  // A failure here is only a warning, and Finish goes on to set the permissions.
  if (futimens(fd_, stamps) != 0) *warning = Reason("cannot set the times of", path_);
  // The permissions go on last: they may take away the writing the lines above needed.
  mode_t mode = CreationMode();
  // Example: a creation mode of 0644 with the read-only bit set becomes 0444.
  if ((attributes & kAttributeReadOnly) != 0) mode &= ~mode_t{0222};
  bool ok = fchmod(fd_, mode) == 0;
  if (!ok) *error = Reason("cannot set the permissions of", path_);
  if (close(fd_) != 0 && ok) {
    *error = Reason("cannot write", path_);
    ok = false;
  }
  // Reset whatever the outcome, so the destructor neither closes again nor unlinks a finished
  // member.
  fd_ = -1;
  if (!ok) unlink(path_.c_str());
  return ok;
}

std::string CompanionPath(const std::string& name) {
  std::error_code error;
  // /proc/self/exe names the running executable on Linux; when it cannot be read, no companion is
  // found.
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  const std::filesystem::path directory = tool.parent_path();
  for (const std::filesystem::path& candidate :
       {directory / name, directory / ".." / ".." / "win32" / "bin" / name}) {
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.lexically_normal();
  }
  return std::string();
}

}  // namespace pack
