// GB18030 against the C library's iconv, on any bytes. Where iconv reads
// the bytes as GB18030 throughout, gb18030ToUtf8 must give its UTF-8 (and
// refuse exactly the texts iconv refuses, or that hold U+0000), writing
// each character back with writeGb18030 must give the bytes again, as
// iconv's way back does; and the command line's reader,
// Gb18030ToGbkStream, fed in blocks cut where the first bytes say, must
// give the same GBK and carried characters as for the whole text, which
// read back (stand-ins as their characters) are that text with its line
// breaks made CR LF and a byte-order mark at its start left out.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "text/carried_characters.h"
#include "text/gb18030.h"
#include "text/gbk_codec.h"

namespace {

using calvane::CarriedCharacters;
using calvane::fuzzing::check;

// bytes converted by iconv; nothing where it stops at any byte.
std::optional<std::string> viaIconv(const char* to, const char* from,
                                    std::string_view bytes) {
  static iconv_t toUtf8 = iconv_open("UTF-8", "GB18030");
  static iconv_t toGb18030 = iconv_open("GB18030", "UTF-8");
  iconv_t cd = std::string_view(to) == "UTF-8" ? toUtf8 : toGb18030;
  (void)from;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0)
    return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// The code points of valid UTF-8.
std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// bytes read by the stream, cut where cuts says (each 1 to 8 bytes).
std::string read(std::string_view bytes, std::string_view cuts,
                 CarriedCharacters& carried, int64_t* replaced) {
  calvane::Gb18030ToGbkStream stream(carried);
  std::string out;
  std::size_t c = 0;
  while (!bytes.empty()) {
    const std::size_t size =
        cuts.empty()
            ? bytes.size()
            : std::min<std::size_t>(
                  bytes.size(),
                  1 + static_cast<unsigned char>(cuts[c++ % cuts.size()]) % 8);
    std::string block(calvane::Gb18030ToGbkStream::capacityFor(size), '\0');
    char* end = stream.feed(bytes.substr(0, size), block.data());
    check(end >= block.data() && end <= block.data() + block.size(),
          "a block's output stays in its capacity");
    out.append(block.data(), end);
    bytes.remove_prefix(size);
  }
  std::string last(calvane::Gb18030ToGbkStream::capacityFor(0), '\0');
  out.append(last.data(), stream.finish(last.data()));
  *replaced = stream.replaced();
  return out;
}

// GBK with its stand-ins as the characters of carried, in UTF-8.
std::string withCarried(std::string_view gbk, CarriedCharacters carried) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t n = static_cast<unsigned char>(gbk[i]) < 0x80 ? 1 : 2;
    if (gbk.substr(i, n) == calvane::kStandIn) {
      calvane::appendUtf8(out, carried.pop());
    } else {
      out += calvane::gbkToUtf8(gbk.substr(i, n));
    }
    i += n;
  }
  return out;
}

// text with every LF, CR LF and lone CR made CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t cutBytes = data[0] % 8;
  if (size < 1 + cutBytes) return 0;
  const std::string_view cuts(reinterpret_cast<const char*>(data) + 1,
                              cutBytes);
  const std::string_view bytes(
      reinterpret_cast<const char*>(data) + 1 + cutBytes, size - 1 - cutBytes);

  const std::optional<std::string> theirs = viaIconv("UTF-8", "GB18030", bytes);
  const std::optional<std::string> ours = calvane::gb18030ToUtf8(bytes);
  const bool nul = bytes.find('\0') != std::string_view::npos;
  check(ours.has_value() == (theirs.has_value() && !nul),
        "read as GB18030 exactly where iconv reads it");
  if (ours) {
    check(*ours == *theirs, "each character as iconv reads it");
    std::string back;
    for (const char32_t c : codePoints(*ours)) {
      char code[4];
      back.append(code, calvane::writeGb18030(c, code));
    }
    check(back == bytes, "written back as the bytes read");
    check(viaIconv("GB18030", "UTF-8", *ours) == std::string(bytes),
          "written back as iconv writes it");
  }

  CarriedCharacters wholeCarried, cutCarried;
  int64_t wholeReplaced = 0, cutReplaced = 0;
  const std::string whole = read(bytes, {}, wholeCarried, &wholeReplaced);
  const std::string cut = read(bytes, cuts, cutCarried, &cutReplaced);
  check(whole == cut && wholeReplaced == cutReplaced,
        "a cut text reads as the whole one");
  check(wholeCarried.size() == cutCarried.size(), "as many carried");
  for (std::size_t i = 0; i < wholeCarried.size(); ++i)
    check(wholeCarried.at(i) == cutCarried.at(i), "the same carried");
  if (ours) {
    check(wholeReplaced == 0, "nothing replaced in GB18030");
    std::string_view text = *ours;
    if (bytes.substr(0, 4) == "\x84\x31\x95\x33") text.remove_prefix(3);
    check(withCarried(whole, wholeCarried) == crlf(text),
          "the reader keeps every character");
  }
  return 0;
}
