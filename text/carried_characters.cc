#include "text/carried_characters.h"

namespace calvane {

void CarriedCharacters::appendFrom(CarriedCharacters& other) {
  if (empty()) clear();
  chars_.insert(chars_.end(),
                other.chars_.begin() + static_cast<std::ptrdiff_t>(other.head_),
                other.chars_.end());
  other.clear();
}

char32_t CarriedCharacters::pop() {
  if (empty()) return kMissingCharacter;
  const char32_t c = chars_[head_++];
  // Taken characters are dropped once they are most of the storage, so a
  // queue that is refilled as it is taken from stays small.
  if (head_ == chars_.size()) {
    clear();
  } else if (head_ >= 4096 && head_ * 2 >= chars_.size()) {
    chars_.erase(chars_.begin(),
                 chars_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  return c;
}

}  // namespace calvane
