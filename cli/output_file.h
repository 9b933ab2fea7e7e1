// OutputFile: where calvane-convert writes its pages. Standard output is
// written as the pages come; a named file is written through a temporary
// file beside it that replaces it only when everything has been written
// (commit), so an existing file keeps its old content on any refusal or
// failure, also one found late, and no temporary file is left behind. A
// path that names a device, a named pipe or a socket is written directly,
// as standard output is (what was written stays written).
//
// Messages are UTF-8, for standard error. Not thread-safe.
#ifndef CALVANE_CLI_OUTPUT_FILE_H_
#define CALVANE_CLI_OUTPUT_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calvane {

class OutputFile {
 public:
  // Standard output.
  OutputFile() = default;
  // The temporary file is made by open().
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  // Removes the temporary file unless commit() succeeded.
  ~OutputFile();

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the temporary file (nothing for standard output). A symbolic
  // link at the path keeps pointing where it did: its target is replaced.
  // Refuses a folder and a file that may not be written. On failure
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

  std::string path_;    // empty for standard output
  std::string target_;  // the file renamed over: the link's target
  std::string temp_;    // the temporary file while one exists
  unsigned mode_ = 0;
  int fd_ = 1;
  bool direct_ = false;        // writing to a device, a pipe or a socket itself
  int64_t written_ = 0;        // bytes written so far
  int64_t startedToDisk_ = 0;  // of those, handed to the disk already
};

}  // namespace calvane

#endif  // CALVANE_CLI_OUTPUT_FILE_H_
