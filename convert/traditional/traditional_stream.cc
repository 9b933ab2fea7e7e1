#include "convert/traditional/traditional_stream.h"

#include <cassert>
#include <utility>

#include "convert/traditional/traditional.h"
#include "convert/traditional/word_dictionary.h"

namespace calvane {
namespace {

// Whether the last byte of text[0, size), which starts on a character,
// is a lead byte without its trail. Every byte below 0x80 ends a character
// (a one-byte character or a trail), so the run of bytes 0x80..0xFF after
// the last of them starts on a character and pairs up from its start.
bool endsInLead(const char* text, std::size_t size) {
  std::size_t run = 0;
  while (run < size &&
         static_cast<unsigned char>(text[size - 1 - run]) >= 0x80) {
    ++run;
  }
  return run % 2 == 1;
}

// The character table over text[0, size) in place, as far as it is decided:
// all of it but a lead byte at the end that may yet get its trail.
std::size_t convertCharacters(char* text, std::size_t size, bool final) {
  const std::size_t decided =
      !final && endsInLead(text, size) ? size - 1 : size;
  toTraditionalInPlace(text, decided);
  return decided;
}

const WordDictionary* regionalDictionary(TraditionalMode mode) {
  switch (mode) {
    case TraditionalMode::kTaiwan:
      return &WordDictionary::taiwan();
    case TraditionalMode::kHongKong:
      return &WordDictionary::hongKong();
    default:
      return nullptr;
  }
}

}  // namespace

GbkText toTraditional(std::string_view text, TraditionalMode mode) {
  if (mode == TraditionalMode::kOff) return GbkText(text);
  if (mode == TraditionalMode::kCharacters) return toTraditional(text);
  std::string out(text);
  WordDictionary::standard().convertInPlace(out.data(), out.size(), true);
  if (const WordDictionary* regional = regionalDictionary(mode)) {
    regional->convertInPlace(out.data(), out.size(), true);
  }
  return GbkText(std::move(out));
}

TraditionalStream::TraditionalStream(TraditionalMode mode) : mode_(mode) {
  if (convertsByWords(mode)) {
    words_ = &WordDictionary::standard();
    regional_ = regionalDictionary(mode);
    // What each walk may hold back (word_dictionary.h), and a lead byte.
    assert(2 * words_->maxKeyChars() - 1 +
               (regional_ ? 2 * regional_->maxKeyChars() - 1 : 0) <=
           kMaxHeldBytes);
  }
  heldSource_.reserve(kMaxHeldBytes);
  heldStandard_.reserve(kMaxHeldBytes);
}

void TraditionalStream::feed(std::string_view block, std::string& out) {
  run(block, out, false);
}

void TraditionalStream::finish(std::string& out) { run({}, out, true); }

// Both walks convert in place in out: the second walk's held bytes, then
// the first walk's held bytes and the new block. Whatever a walk has not
// decided is cut off the end of out and kept for the next call.
void TraditionalStream::run(std::string_view block, std::string& out,
                            bool final) {
  if (mode_ == TraditionalMode::kOff) {
    out.append(block);
    return;
  }
  const std::size_t start = out.size();
  out.append(heldStandard_);
  const std::size_t source = out.size();
  out.append(heldSource_);
  out.append(block);
  char* const text = out.data() + source;
  const std::size_t size = out.size() - source;
  const std::size_t decided = words_ != nullptr
                                  ? words_->convertInPlace(text, size, final)
                                  : convertCharacters(text, size, final);
  heldSource_.assign(text + decided, size - decided);
  out.resize(source + decided);
  if (regional_ != nullptr) {
    const std::size_t standard = out.size() - start;
    const std::size_t done =
        regional_->convertInPlace(out.data() + start, standard, final);
    heldStandard_.assign(out, start + done, standard - done);
    out.resize(start + done);
  }
}

}  // namespace calvane
