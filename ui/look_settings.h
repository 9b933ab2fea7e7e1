// How the pages of each page style look, as the window keeps it: the rows
// of the option table (convert/options/option_table.h) that the window's
// panel shows for a style, and where they are stored between runs.
//
// A style's look is an Options holding the values of its rows: those with
// a label, a place in a book file's settings block, and no style or this
// one; the page shape's rows only for a style with a shape of its own (the
// text pages' shape is the settings row's). Each is stored under its
// storedKey in the style's section of the main settings file: "导出" for
// the text pages' style, as the export options always were, and the
// style's label ("刻本") for every other. A switch is stored as 真 or 假,
// anything else as the option's value (UTF-8 made GBK); an empty value is
// the option's default.
//
// What older versions stored is read too, so that nothing the user set is
// lost: a book's look that has no value of a row every style takes (font,
// size, punctuation, colours) takes the one stored in "导出", which the
// book shared with the text pages; "界栏" (真 or 假) is the inverse of
// "不画界栏".
//
// Reads and writes the file at the moment of the call. Same thread rules
// as the settings store; checking a font needs the GUI thread.
#ifndef CALVANE_UI_LOOK_SETTINGS_H_
#define CALVANE_UI_LOOK_SETTINGS_H_

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "convert/options/option_table.h"
#include "convert/page_shape.h"
#include "render/page_style.h"
#include "render/render_options.h"

namespace calvane {

// Whether the window's panel of style shows spec.
[[nodiscard]] bool isLookRow(const OptionSpec& spec,
                             const PageStyleClass& style);

// Whether style is the one whose pictures are the text pages: the style the
// command line takes when none is named.
[[nodiscard]] bool isTextPagesStyle(const PageStyleClass& style);

// What a look makes: the pictures' options and, for a style with a shape of
// its own, the shape of its pages.
struct DrawnLook {
  RenderOptions options;
  std::optional<PageShape> shape;
};

// Why look cannot draw style's pages (UTF-8, in the program's words: a
// value of a row, a shape the style refuses, an uninstalled font), or what
// it draws. look's values are assumed checked against their rows.
[[nodiscard]] std::variant<DrawnLook, std::string> drawnLook(
    const Options& look, const PageStyleClass& style);

struct StoredLook {
  Options look;  // the defaults when the section is damaged
  // What the status line says about it: that the section was damaged and
  // replaced by the defaults; empty when it was not.
  QString note;
};

// The look of style stored in the main settings file at mainPath (GBK).
// A section with a value its row refuses, or whose values together cannot
// draw the style's pages, is damaged: the look is the defaults.
[[nodiscard]] StoredLook readLook(std::string_view mainPath,
                                  const PageStyleClass& style);

// Stores look for style; failures to write are not reported.
void writeLook(std::string_view mainPath, const PageStyleClass& style,
               const Options& look);

// The stored page style ("式样" in "导出"), or the first style.
[[nodiscard]] const PageStyleClass& readChosenStyle(std::string_view mainPath);
void writeChosenStyle(std::string_view mainPath, const PageStyleClass& style);

}  // namespace calvane

#endif  // CALVANE_UI_LOOK_SETTINGS_H_
