// The one border between Qt's Unicode strings and Calvane's GBK texts. Every
// widget text, clipboard text and message of the window crosses here, and so
// do the texts the window hands to its pictures (render/picture_driver.h);
// nothing else converts.
//
// Stateless; callable from any thread.
#ifndef CALVANE_RENDER_QT_TEXT_H_
#define CALVANE_RENDER_QT_TEXT_H_

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/carried_characters.h"
#include "text/carried_text.h"
#include "text/gbk_text.h"

namespace calvane {

// A widget's text as GBK; characters GBK cannot hold became "〓".
struct QtToGbk {
  GbkText text;
  int64_t replaced = 0;  // how many characters became "〓"
};

// GBK text for display; undecodable bytes show as U+FFFD.
[[nodiscard]] QString toQString(std::string_view gbk);

// A text the window itself says, written in the source as UTF-8 (u8"…").
// Its own type keeps it apart from GBK texts: one cannot be passed for the
// other.
[[nodiscard]] QString toQString(std::u8string_view utf8);

// s as UTF-8, to be joined to a text of the window's own: a name the user
// typed inside a question, say. A lone surrogate becomes U+FFFD.
[[nodiscard]] std::u8string toU8String(const QString& s);

// A text kept whole (a book's title) to and from a widget's text: every
// character stays.
[[nodiscard]] QString toQString(const CarriedText& text);
[[nodiscard]] CarriedText carriedFromQString(const QString& s);

// s as GBK, line breaks left as they are.
[[nodiscard]] QtToGbk fromQString(const QString& s);

// s as GBK with every line break (LF, CR LF, lone CR, and the paragraph and
// line separators Qt's text documents use) written as "\r\n", the line end
// the conversion cuts paragraphs at.
[[nodiscard]] QtToGbk fromQStringWithCrLf(const QString& s);

// fromQStringWithCrLf, but every character GBK cannot hold becomes the
// stand-in kStandIn and joins carried (text/carried_characters.h); only a
// lone surrogate becomes "〓".
[[nodiscard]] QtToGbk fromQStringCarrying(const QString& s,
                                          CarriedCharacters& carried);

// A page text shown in the window (the result box) as GBK for pictures, as
// fromQStringCarrying makes it, but without the space that follows a
// carried character a fixed-width font shows half-width
// (text/display_width.h), so that it takes its one cell.
[[nodiscard]] QtToGbk pageTextFromQString(const QString& s,
                                          CarriedCharacters& carried);

// s with every line break (as fromQStringWithCrLf sees them) written as
// "\r\n".
[[nodiscard]] QString withCrLf(const QString& s);

// The first most different characters of s that GBK cannot hold, in the
// order they first occur, each as its own string (a lone surrogate is one).
[[nodiscard]] QStringList unencodableCharacters(const QString& s, int most);

// Byte length of s in GBK, where each character GBK cannot hold counts as
// the two bytes of its "〓".
[[nodiscard]] int gbkByteLength(const QString& s);

}  // namespace calvane

#endif  // CALVANE_RENDER_QT_TEXT_H_
