// The pictures' options (RenderOptions) from the options of a conversion
// (convert/options/option_table.h): the command line with its book file's
// settings, or the window's panel. What the option table cannot check
// without Qt is checked here: the style's name against the page styles,
// that a font family is installed, that an option or a word given on the
// command line is one the chosen style takes. Options from a book file's
// settings that the chosen style does not take are left unused: the book's
// settings stay the book's when the command line asks for another style.
//
// REQUIRES: a QGuiApplication (the font database). GUI thread or any
// thread that may ask the font database.
#ifndef CALVANE_RENDER_READ_RENDER_OPTIONS_H_
#define CALVANE_RENDER_READ_RENDER_OPTIONS_H_

#include <string>
#include <variant>

#include "convert/options/option_table.h"
#include "render/render_options.h"

namespace calvane {

// The options, or why they are refused (UTF-8, in the program's words).
[[nodiscard]] std::variant<RenderOptions, std::string> readRenderOptions(
    const Options& o);

}  // namespace calvane

#endif  // CALVANE_RENDER_READ_RENDER_OPTIONS_H_
