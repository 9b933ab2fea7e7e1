// OutputFile: where calvane-convert writes its pages. Standard output is
// written as the pages come; a named file is written as a ReplacingFile
// (text/replacing_file.h: links followed, a device or pipe written
// directly, an unnamed temporary file put in place only when everything
// has been written), so an existing file keeps its old content on any
// refusal, failure or signal, also one found late, and no temporary file
// is left behind.
//
// Messages are UTF-8, for standard error. Not thread-safe.
#ifndef CALVANE_CLI_OUTPUT_FILE_H_
#define CALVANE_CLI_OUTPUT_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/replacing_file.h"

namespace calvane {

class OutputFile {
 public:
  // Standard output.
  OutputFile() = default;
  // The temporary file is made by open().
  explicit OutputFile(std::string path)
      : path_(std::move(path)), file_(path_) {}

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the temporary file (nothing for standard output). On failure
  // returns the message.
  [[nodiscard]] std::optional<std::string> open();

  // Writes all of bytes, retrying short writes; the message on failure.
  [[nodiscard]] std::optional<std::string> write(std::string_view bytes);

  // For a named file: gives the temporary file the old file's permissions
  // (or those a new file would get), flushes it to the disk and renames it
  // over the path. The message on failure, after which nothing is left.
  [[nodiscard]] std::optional<std::string> commit();

  [[nodiscard]] bool toStandardOutput() const { return path_.empty(); }

 private:
  [[nodiscard]] std::string failure(int error) const;

  std::string path_;  // empty for standard output
  ReplacingFile file_{std::string()};
  int fd_ = 1;
  bool replacing_ = false;     // writing a temporary file
  int64_t written_ = 0;        // bytes written so far
  int64_t startedToDisk_ = 0;  // of those, handed to the disk already
};

}  // namespace calvane

#endif  // CALVANE_CLI_OUTPUT_FILE_H_
