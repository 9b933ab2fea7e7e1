#include "text/carried_text.h"

#include "text/carried_characters.h"
#include "text/gbk_codec.h"

namespace calvane {

CarriedText carriedText(std::string_view utf8) {
  CarriedCharacters queue;
  CarriedText out{utf8ToGbk(utf8, queue).text, {}};
  while (!queue.empty()) out.carried.push_back(queue.pop());
  return out;
}

std::size_t standInsIn(std::string_view gbk) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    // A byte under 0x80 is one code and any other starts a pair, so in 81 FE FE 40 the middle FE
    // FE is not counted.
    if (static_cast<unsigned char>(gbk[i]) < 0x80) {
      ++i;
      continue;
    }
    n += gbk.substr(i, 2) == kStandIn;
    i += 2;
  }
  return n;
}

std::string utf8Of(const CarriedText& text) {
  std::string out;
  const std::string_view gbk = text.text.view();
  std::size_t next = 0;  // of text.carried
  std::size_t from = 0;  // of gbk, not written yet
  for (std::size_t i = 0; i < gbk.size();) {
    if (static_cast<unsigned char>(gbk[i]) < 0x80) {
      ++i;
      continue;
    }
    if (gbk.substr(i, 2) == kStandIn) {
      out += gbkToUtf8(gbk.substr(from, i - from));
      appendUtf8(out, next < text.carried.size() ? text.carried[next++]
                                                 : kMissingCharacter);
      from = i + 2;
    }
    i += 2;
  }
  out += gbkToUtf8(gbk.substr(from));
  return out;
}

}  // namespace calvane
