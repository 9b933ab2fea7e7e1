// ReplacingFile: the new content of a file, written beside it and put in its
// place whole only when complete, so that the old file stays as it was on
// any failure or interruption and nothing is left beside it.
//
// One rule for every path written (the pages as text, a PDF, each picture of
// a series): a symbolic link keeps pointing where it did and its target is
// written, made when missing; a loop of links is refused (ELOOP); a folder
// is refused (EISDIR); a file that may not be written is refused (EACCES,
// as open would); a device, a named pipe or a socket is written directly,
// as standard output is (isDirect()), since replacing it would put a plain
// file in the place of /dev/null or of a pipe another program reads.
//
// The new content is written to an unnamed file (O_TMPFILE) in the target's
// folder and linked into place at commit() (linkIntoPlace): a process
// killed by any signal before then, SIGKILL included, leaves nothing
// behind. Where the file system has no unnamed files it is a hidden named
// file beside the target, which removeTemporaryFilesOnSignals() removes on
// SIGINT, SIGTERM and SIGHUP.
//
// Errors are errno values. Not thread-safe; the signal handlers are.
#ifndef CALVANE_TEXT_REPLACING_FILE_H_
#define CALVANE_TEXT_REPLACING_FILE_H_

#include <string>

namespace calvane {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)) {}
  // Discards the new content unless commit() succeeded.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Resolves the path by the rule above and makes the file written; 0 or
  // the errno value.
  [[nodiscard]] int open();

  // The descriptor written to. REQUIRES: open() succeeded.
  [[nodiscard]] int fd() const { return fd_; }
  // Whether the path is written directly (a device, a pipe, a socket).
  [[nodiscard]] bool isDirect() const { return direct_; }

  // Gives the new file the old one's permissions (or those a new file
  // would get), flushes it to the disk unless told not to (for the many
  // small files of a series, where a flush each would cost more than the
  // writing) and puts it in place; 0 or the errno value, after which
  // nothing new is left. REQUIRES: open() succeeded.
  enum class Flush { kToDisk, kLeaveToTheSystem };
  [[nodiscard]] int commit(Flush flush = Flush::kToDisk);
  // Discards the new content; the old file stays as it was.
  void discard();

 private:
  std::string path_;
  std::string target_;  // the path after the links
  std::string named_;   // the named temporary file, when there is one
  int slot_ = -1;       // where the signal handlers find named_
  unsigned mode_ = 0;
  int fd_ = -1;
  bool direct_ = false;
};

// The path after its symbolic links (the last component's, as often as they
// go on; a missing target ends it), or "" with *error set to ELOOP.
[[nodiscard]] std::string followLinks(const std::string& path, int* error);

// A new file without a name in folder, open for reading and writing, that
// linkIntoPlace can name once it is complete (O_TMPFILE, linked through
// /proc): closed unnamed, however the process ends, nothing is left of it.
// -1 with *error set; EOPNOTSUPP where the folder's file system has no
// such files or /proc is not there.
[[nodiscard]] int openLinkableFile(const std::string& folder, int* error);

// Gives the file fd (of openLinkableFile, made in target's folder) the name
// target, a path whose links are followed already: linked there at once
// when the name is free; else linked beside it under a hidden temporary
// name (".name.calvane-" and random letters) that at once replaces target,
// so that target is always the old file or the new one, whole. The hidden
// name is removed on SIGINT, SIGTERM and SIGHUP
// (removeTemporaryFilesOnSignals); a SIGKILL in the moment between the two
// steps leaves it, complete. The file keeps its permissions. 0 or the
// errno value.
[[nodiscard]] int linkIntoPlace(int fd, const std::string& target);

// The permissions a file written at target gets: those of the file there,
// or what a new file would get (0666 less the umask).
[[nodiscard]] unsigned modeForReplacing(const std::string& target);

// A new file without a name in folder, open for reading and writing, for
// data that must not outlive the process (it is gone when closed, or when
// the process ends however it ends); -1 with *error set on failure.
[[nodiscard]] int openUnnamedFile(const std::string& folder, int* error);

// Installs handlers of SIGINT, SIGTERM and SIGHUP that remove the named
// temporary files of the ReplacingFiles that exist, then end the process by
// the signal as it would have ended. For programs that keep the default
// handling of these signals.
void removeTemporaryFilesOnSignals();

}  // namespace calvane

#endif  // CALVANE_TEXT_REPLACING_FILE_H_
