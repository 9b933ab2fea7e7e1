// The draft: the window's source text, kept in "草稿.txt" beside the settings
// files (draftPath()) so that closing the window never throws away what the
// user typed. Written as UTF-8 and replaced atomically under the same lock
// as the settings files (locked_file.h): a crash mid-write leaves the old
// draft or the new one, whole. Read in any encoding text_file.h tells, so a
// draft an editor saved again as GBK or UTF-16 still comes back.
//
// Thread-compatible, like the settings store.
#ifndef CALVANE_SETTINGS_DRAFT_H_
#define CALVANE_SETTINGS_DRAFT_H_

#include <string>
#include <string_view>

namespace calvane {

struct Draft {
  enum class State {
    kMissing,     // there is no draft
    kRead,        // utf8 holds it (it may be empty)
    kUnreadable,  // there is a file, but it could not be read or is no text
                  // in any encoding we read; it is left as it is
  };
  State state = State::kMissing;
  std::string utf8;
};

// The draft at path (a GBK path).
[[nodiscard]] Draft readDraft(std::string_view path);

// Replaces the draft at path with utf8, making the file when needed. True
// when the file now holds utf8.
bool writeDraft(std::string_view path, std::string_view utf8);

}  // namespace calvane

#endif  // CALVANE_SETTINGS_DRAFT_H_
