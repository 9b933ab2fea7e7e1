#include "cli/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/options.h"

namespace calvane {

namespace {

// A temporary file's pages are handed to the disk this much at a time.
constexpr int64_t kWriteBackBytes = int64_t{1} << 20;

}  // namespace

std::string OutputFile::failure(int error) const {
  if (toStandardOutput())
    return std::string("无法写入标准输出：") + std::strerror(error);
  const std::string why = error == EISDIR ? std::string("它是一个文件夹")
                          : error == ELOOP
                              ? std::string("符号链接绕成了圈，没有指向文件")
                              : std::string(std::strerror(error));
  return "无法写入文件" + quoted(path_) + "：" + why;
}

std::optional<std::string> OutputFile::open() {
  if (toStandardOutput()) return std::nullopt;
  if (const int error = file_.open()) return failure(error);
  fd_ = file_.fd();
  replacing_ = !file_.isDirect();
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
  if (replacing_ && written_ - startedToDisk_ >= kWriteBackBytes) {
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
  if (const int error = file_.commit()) return failure(error);
  return std::nullopt;
}

}  // namespace calvane
