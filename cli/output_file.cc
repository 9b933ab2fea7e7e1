#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace calvane {

namespace {

std::string quoted(std::string_view s) { return "“" + std::string(s) + "”"; }

// A temporary file's pages are handed to the disk this much at a time.
constexpr int64_t kWriteBackBytes = int64_t{1} << 20;

}  // namespace

OutputFile::~OutputFile() {
  if (!temp_.empty()) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  } else if (direct_ && fd_ >= 0) {
    ::close(fd_);
  }
}

std::string OutputFile::failure(int error) const {
  const std::string name =
      toStandardOutput() ? std::string("标准输出") : "文件" + quoted(path_);
  return "无法写入" + name + "：" + std::strerror(error);
}

std::optional<std::string> OutputFile::open() {
  if (toStandardOutput()) return std::nullopt;
  target_ = path_;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return "无法写入文件" + quoted(path_) + "：它是一个文件夹";
    }
    if (!S_ISREG(st.st_mode)) {
      // A device, a named pipe or a socket is a stream, written as
      // standard output is: replacing it would put a plain file in the
      // place of /dev/null or of a pipe another program reads.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return failure(errno);
      fd_ = fd;
      direct_ = true;
      return std::nullopt;
    }
    // Renaming would get past a write-protected file; refuse as open would.
    if (::access(path_.c_str(), W_OK) != 0) return failure(errno);
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
    mode_ = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }
  const std::size_t slash = target_.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string temp = folder + "." + base + ".calvane-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failure(errno);
  fd_ = fd;
  temp_ = std::move(temp);
  return std::nullopt;
}

std::optional<std::string> OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += n;
  }
  if (!temp_.empty() && written_ - startedToDisk_ >= kWriteBackBytes) {
    // Starts writing what has come so far to the disk without waiting, so
    // that the sync before the rename has only the tail left to wait for.
    (void)::sync_file_range(fd_, startedToDisk_, written_ - startedToDisk_,
                            SYNC_FILE_RANGE_WRITE);
    startedToDisk_ = written_;
  }
  return std::nullopt;
}

std::optional<std::string> OutputFile::commit() {
  if (toStandardOutput()) return std::nullopt;
  if (direct_) {
    direct_ = false;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return failure(errno);
    return std::nullopt;
  }
  int error = 0;
  if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0 || ::fsync(fd_) != 0) {
    error = errno;
  }
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return failure(error);
  }
  temp_.clear();
  return std::nullopt;
}

}  // namespace calvane
