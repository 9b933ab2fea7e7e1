// Simplified-to-traditional conversion in every TraditionalMode, of a whole
// text at once or of a text that arrives in blocks.
//
// kCharacters is toTraditional (traditional.h). kWords walks the standard
// WordDictionary (word_dictionary.h): forward maximum matching over
// OpenCC's phrases, the character step elsewhere. kTaiwan and kHongKong
// walk kWords' result once more with the Taiwan or Hong Kong dictionary
// (its phrases first, and a phrase's span is left alone by its character
// step). Every way keeps the byte length and every ASCII byte where it was.
#ifndef CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_STREAM_H_
#define CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_STREAM_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/traditional/traditional_mode.h"
#include "text/gbk_text.h"

namespace calvane {

class WordDictionary;

// The text converted in the given way (kOff: unchanged). Pure; thread-safe.
[[nodiscard]] GbkText toTraditional(std::string_view text,
                                    TraditionalMode mode);

// The same conversion fed block by block: the outputs of all feed calls and
// of finish, one after the other, are toTraditional(all input, mode) byte
// for byte, however the input was cut (between the two bytes of a
// character, inside or between words). A stream is used by one thread at a
// time; it allocates nothing per character, only when `out` grows.
class TraditionalStream {
 public:
  // The most bytes a stream holds back between calls: a key that might go
  // on, in each of the two walks, and a lead byte without its trail.
  static constexpr std::size_t kMaxHeldBytes = 64;

  explicit TraditionalStream(TraditionalMode mode);

  // Appends to out the converted form of as much of the text fed so far as
  // is decided (a word can only be chosen once the longest key that could
  // start at its position has been seen); keeps the undecided rest.
  void feed(std::string_view block, std::string& out);

  // Appends everything still held; the stream is then ready for a new text.
  void finish(std::string& out);

 private:
  void run(std::string_view block, std::string& out, bool final);

  TraditionalMode mode_;
  const WordDictionary* words_ = nullptr;     // kWords and after
  const WordDictionary* regional_ = nullptr;  // kTaiwan, kHongKong
  std::string heldSource_;    // not yet converted by the first walk
  std::string heldStandard_;  // the first walk's output the second one holds
};

}  // namespace calvane

#endif  // CALVANE_CONVERT_TRADITIONAL_TRADITIONAL_STREAM_H_
