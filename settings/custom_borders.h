// The custom borders: border sets the user designed, stored by name in the
// custom border file (customBordersPath()), one section per border whose key
// "自定义" holds the set's text form (border_set.h). Here are the rules for
// which names can be stored, for storing with a read-back, for deleting, and
// for finding a border by name among the built-ins and the custom ones; the
// border editor of the window and the command-line converter both keep to
// them.
//
// Names are GBK. The store matches section names with blanks around them
// ignored (ini_store.h), so "甲" and " 甲" are one stored border: a name is
// only ever stored under the spelling it is listed with.
//
// Every function reads or changes the file at the moment of the call (the
// store caches nothing). Thread-compatible, like the store.
#ifndef CALVANE_SETTINGS_CUSTOM_BORDERS_H_
#define CALVANE_SETTINGS_CUSTOM_BORDERS_H_

#include <optional>
#include <string_view>

#include "convert/pages/border_set.h"
#include "text/gbk_text.h"

namespace calvane {

enum class BorderNameCheck {
  kFree,        // no border of this name yet: storing adds one
  kStored,      // a custom border is listed under exactly this name: storing
                // replaces its symbols, in its place in the list
  kEmpty,       // empty, or blanks (0x01..0x20) only: no name at all
  kReserved,    // "默认1", "默认2" or "默认3", byte for byte
  kTaken,       // the store would take it for another listed name (the same
                // once blanks around it are ignored)
  kUnstorable,  // a line break or NUL, or ends in a lone lead byte: the file
                // cannot hold it as it stands
};

// What storing a border under name would do, or why it cannot be stored.
[[nodiscard]] BorderNameCheck checkCustomBorderName(std::string_view path,
                                                    std::string_view name);

// The names of the custom borders, in file order.
[[nodiscard]] TextList listCustomBorders(std::string_view path);

// The stored text form of the custom border name (as stored: it may have
// fewer than eleven parts when the file was edited by hand); empty when there
// is none.
[[nodiscard]] GbkText readCustomBorder(std::string_view path,
                                       std::string_view name);

enum class StoreOutcome {
  kAdded,     // a new border, listed last
  kReplaced,  // the border of that name holds the new symbols
  kFailed,    // the file could not be written, or did not give the set back
              // under that name; a section this call made is taken out again
};

// Stores set under name and reads it back: only a set that the file lists
// under name and gives back as written counts as stored.
// REQUIRES: checkCustomBorderName(path, name) is kFree or kStored.
StoreOutcome storeCustomBorder(std::string_view path, std::string_view name,
                               const BorderSet& set);

// Deletes the custom border name. True when the file lists no such border
// afterwards (also when it never did); false when the file could not be
// changed.
bool removeCustomBorder(std::string_view path, std::string_view name);

// The text form of the border called name: a built-in's own, or else the
// stored one of the custom border of exactly that name in the file at
// customPath; nothing when there is no border of that name.
[[nodiscard]] std::optional<GbkText> findBorderText(
    std::string_view name, std::string_view customPath);

}  // namespace calvane

#endif  // CALVANE_SETTINGS_CUSTOM_BORDERS_H_
