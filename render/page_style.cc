#include "render/page_style.h"

#include <cassert>

namespace calvane {

extern const PageStyleClass kGridStyle;
extern const PageStyleClass kBookStyle;

namespace {

// Add new styles here.
const PageStyleClass* const kStyles[] = {&kGridStyle, &kBookStyle};

}  // namespace

std::span<const PageStyleClass> pageStyles() {
  static const std::vector<PageStyleClass> styles = [] {
    std::vector<PageStyleClass> all;
    for (const PageStyleClass* s : kStyles) all.push_back(*s);
    return all;
  }();
  return styles;
}

const PageStyleClass& pageStyleClass(PageStyle style) {
  for (const PageStyleClass& s : pageStyles()) {
    if (s.style == style) return s;
  }
  assert(false);
  return pageStyles().front();
}

std::optional<PageStyle> parsePageStyle(const QString& name) {
  for (const PageStyleClass& s : pageStyles()) {
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
      return s.style;
  }
  return std::nullopt;
}

}  // namespace calvane
