// Text files of the window: a horizontal text opened (Ctrl+O) or dropped
// into the source box, and the vertical pages saved (Ctrl+S).
//
// Opening reads the whole file and tells its encoding from its bytes
// (text/text_file.h: UTF-8 with or without a byte-order mark, UTF-16 with
// one, GBK); the text comes back as Unicode, so characters GBK cannot hold
// are kept until a conversion replaces (and reports) them, as for typed
// text. Saving writes every line end as "\r\n", in UTF-8 (no byte-order
// mark), GB18030 (every character kept) or GBK (characters it cannot hold
// become "〓" and are counted), through QSaveFile: the file is replaced only
// when the whole text is written, and an existing file is never left half
// written.
//
// GUI thread or any other: no widgets are touched.
#ifndef CALVANE_UI_TEXT_FILES_H_
#define CALVANE_UI_TEXT_FILES_H_

#include <QString>
#include <cstdint>
#include <variant>

#include "text/text_file.h"

namespace calvane {

struct OpenedText {
  QString text;
  TextEncoding encoding = TextEncoding::kUtf8;
};

enum class OpenProblem {
  kCannotRead,  // missing, a folder, no rights, an I/O error
  kNotText,     // none of the encodings above, or it holds U+0000
};

// The text of the file at path, or why it cannot be had.
[[nodiscard]] std::variant<OpenedText, OpenProblem> readTextFile(
    const QString& path);

// A short name of an encoding for the status line: "UTF-8", "UTF-16", "GBK".
[[nodiscard]] QString encodingName(TextEncoding encoding);

enum class PagesEncoding { kUtf8, kGb18030, kGbk };

struct SaveOutcome {
  bool saved = false;
  // In GBK: how many characters became "〓" (the user may have typed some
  // into the result box).
  int64_t replaced = 0;
};

// Writes pages to path in encoding, every line break (LF, CR LF, lone CR)
// as "\r\n".
[[nodiscard]] SaveOutcome writePagesFile(const QString& path,
                                         const QString& pages,
                                         PagesEncoding encoding);

}  // namespace calvane

#endif  // CALVANE_UI_TEXT_FILES_H_
