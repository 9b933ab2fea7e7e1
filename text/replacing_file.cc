#include "text/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace calvane {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// The named temporary files that exist, for the signal handlers: a slot is
// claimed, its path written, and only then marked in use, so that a handler
// never reads a path being written.
struct Slot {
  std::atomic<bool> claimed{false};
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];

// The slot holding path, or -1 when it cannot be held (the file is then
// only removed by the destructor).
int hold(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gSlots[i].claimed.exchange(true)) continue;
    std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
    gSlots[i].used.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void release(int slot) {
  if (slot < 0) return;
  gSlots[slot].used.store(false, std::memory_order_release);
  gSlots[slot].claimed.store(false);
}

void removeHeldFiles(int signal) {
  for (Slot& slot : gSlots) {
    if (slot.used.load(std::memory_order_acquire)) ::unlink(slot.path);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// A new hidden name beside target: ".name.calvane-" and random letters.
std::string temporaryName(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != sizeof bytes) {
    const auto n = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                   reinterpret_cast<uintptr_t>(&bytes);
    std::memcpy(bytes, &n, sizeof bytes);
  }
  std::string name =
      target.substr(0, base) + "." + target.substr(base) + ".calvane-";
  for (const unsigned char b : bytes)
    name += "abcdefghijklmnopqrstuvwxyz0123456789"[b % 36];
  return name;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string followLinks(const std::string& path, int* error) {
  std::string p = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (links == kMaxLinks) {
      *error = ELOOP;
      return std::string();
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buffer, sizeof buffer);
    if (n <= 0 || n == sizeof buffer) return p;  // open says what is wrong
    const std::string target(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = p.rfind('/');
    p = target.starts_with('/') || slash == std::string::npos
            ? target
            : p.substr(0, slash + 1) + target;
  }
}

int openUnnamedFile(const std::string& folder, int* error) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    *error = errno;
    return -1;
  }
  // Named only for the moment between its making and its unlinking.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temporaryName(folder + "/unnamed");
    const int slot = hold(name);
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    *error = errno;
    if (fd >= 0) ::unlink(name.c_str());
    release(slot);
    if (fd >= 0 || *error != EEXIST) break;
  }
  return fd;
}

int openLinkableFile(const std::string& folder, int* error) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = errno == EISDIR || errno == EINVAL ? EOPNOTSUPP : errno;
    return -1;
  }
  // It is linked into place through /proc; without /proc it cannot be.
  if (::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
    ::close(fd);
    *error = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

int linkIntoPlace(int fd, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  if (errno != EEXIST) return errno;
  int error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = temporaryName(target);
    const int slot = hold(name);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      error = ::rename(name.c_str(), target.c_str()) == 0 ? 0 : errno;
      if (error != 0) ::unlink(name.c_str());
      release(slot);
      return error;
    }
    error = errno;
    release(slot);
    if (error != EEXIST) break;
  }
  return error;
}

unsigned modeForReplacing(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) {
    ::unlink(named_.c_str());
    named_.clear();
    release(slot_);
    slot_ = -1;
  }
  direct_ = false;
}

int ReplacingFile::open() {
  int error = 0;
  target_ = followLinks(path_, &error);
  if (error != 0) return error;
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) return errno;
      direct_ = true;
      return 0;
    }
    // Replacing would get past a write-protected file; refuse as open would.
    if (::access(target_.c_str(), W_OK) != 0) return errno;
  }
  mode_ = modeForReplacing(target_);
  fd_ = openLinkableFile(folderOf(target_), &error);
  if (fd_ >= 0) return 0;
  if (error != EOPNOTSUPP) return error;
  // No unnamed files here: a named one, held for the signal handlers
  // before it exists, so that no moment passes with it unheld.
  for (int attempt = 0; attempt < 100; ++attempt) {
    named_ = temporaryName(target_);
    slot_ = hold(named_);
    fd_ = ::open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) return 0;
    error = errno;
    release(slot_);
    slot_ = -1;
    named_.clear();
    if (error != EEXIST) break;
  }
  return error;
}

int ReplacingFile::commit(Flush flush) {
  if (direct_) {
    direct_ = false;
    const int closed = ::close(fd_);
    fd_ = -1;
    return closed == 0 ? 0 : errno;
  }
  int error = 0;
  if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0 ||
      (flush == Flush::kToDisk && ::fsync(fd_) != 0))
    error = errno;
  if (error == 0 && named_.empty()) {
    error = linkIntoPlace(fd_, target_);
    discard();
    return error;
  }
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(named_.c_str(), target_.c_str()) != 0)
    error = errno;
  if (error == 0) {
    named_.clear();
    release(slot_);
    slot_ = -1;
  }
  discard();
  return error;
}

void removeTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeHeldFiles;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started us stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace calvane
