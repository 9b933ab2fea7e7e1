/*
 * Keeps the list of page styles and looks them up by their stored name. An unknown name falls back
 * to the first style, the grid.
 */
#include "render/page_style.h"

namespace calvane {

// Each style's table is defined in that style's own source file.
extern const PageStyleClass kGridStyle;
extern const PageStyleClass kBookStyle;

namespace {

// Add new styles here. The first is the text pages' own.
const PageStyleClass* const kStyles[] = {&kGridStyle, &kBookStyle};

}  // namespace

std::span<const PageStyleClass> pageStyles() {
  // The tables are copied once, on the first call, into a static vector, so the span and the
  // pointers handed out stay valid for the rest of the run.
  static const std::vector<PageStyleClass> styles = [] {
    std::vector<PageStyleClass> all;
    for (const PageStyleClass* s : kStyles) all.push_back(*s);
    return all;
  }();
  return styles;
}

const PageStyleClass* findPageStyle(std::string_view name) {
  for (const PageStyleClass& s : pageStyles()) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

const PageStyleClass& pageStyleClass(std::string_view name) {
  const PageStyleClass* style = findPageStyle(name);
  // front() relies on kStyles never being empty.
  return style != nullptr ? *style : pageStyles().front();
}

}  // namespace calvane
