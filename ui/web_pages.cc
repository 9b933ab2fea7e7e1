/*
 * Builds a fixed array of twelve GbkText addresses, once, from the publisher host and caption,
 * percent-encoding the search query values. showRandomPage draws a position with an mt19937 seeded
 * from the tick count and hands that address to a Navigate callback. isPlaceholderHost tests a
 * host against the "example" top-level domain.
 */
#include "ui/web_pages.h"

#include <cassert>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/qt_text.h"
#include "ui/publisher.h"

namespace calvane {
namespace {

// Every byte but the unreserved ASCII ones as %XX, so a GBK caption or a
// whole address can stand as one query value.
std::string percentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || b == '-' || b == '.' ||
                            b == '_' || b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High nibble then low nibble. A space (0x20) becomes "%20", "/" (0x2F) becomes "%2F" and
      // ":" (0x3A) becomes "%3A".
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::array<GbkText, kPageCount> buildPageList() {
  const std::string site = "http://" + std::string(kPublisherHost);
  const auto page = [&](std::string_view path) {
    return GbkText(site + std::string(path));
  };
  const GbkText news = page("/news.html");  // listed twice
  return {
      page("/"),
      page("/download.html"),
      page("/borders.html"),
      page("/guide.html"),
      page("/faq.html"),
      news,
      page("/books.html"),
      news,
      page("/about.html"),
      GbkText("https://www.google.com/url?q=" + percentEncode(site + "/")),
      GbkText("https://www.bing.com/search?q=" +
              percentEncode("site:" + std::string(kPublisherHost))),
      // The caption is GBK already; Baidu takes GBK queries when told so.
      GbkText("https://www.baidu.com/s?ie=gbk&wd=" +
              percentEncode(kPublisherCaption)),
  };
}

}  // namespace

const std::array<GbkText, kPageCount>& pageList() {
  // A function-local static is initialised once, even with concurrent first calls, and every
  // caller shares the same array.
  static const std::array<GbkText, kPageCount> pages = buildPageList();
  return pages;
}

PageRandom seedRandomFromTick() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // The cast keeps the low 32 bits of the millisecond count.
  return PageRandom(static_cast<std::uint32_t>(ms.count()));
}

bool isPlaceholderHost(std::string_view host) {
  const auto lower = [](char c) {
    // Only ASCII letters are lowered; other bytes pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  std::string name;
  for (const char c : host) name += lower(c);
  if (name.ends_with('.')) name.pop_back();  // the root, written out
  return name == "example" || name.ends_with(".example");
}

void showRandomPage(const Navigate& navigate, PageRandom& random) {
  assert(navigate);
  // random() % 12 gives 0 to 11, so k runs 1 to 12. A draw of 29 gives 29 % 12 = 5, k = 6, element
  // 5.
  const auto k = 1 + static_cast<int>(random() % kPageCount);
  // StrictMode parses the address as written, without tolerant fixing of stray characters.
  navigate(QUrl(toQString(pageList()[k - 1]), QUrl::StrictMode));
}

}  // namespace calvane
