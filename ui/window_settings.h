// WindowSettings: what the main window keeps from one run to the next, and
// where. The page shape, the chosen border, the traditional option and the
// window's place and size go into the main settings file; the source text
// into the draft beside it (settings/draft.h). The window reads them at
// start-up and writes them at shut-down (the draft also while the text
// changes); this class does the reading and writing, the window keeps the
// controls.
//
// Constructing it fixes the settings paths for the program's folder
// (fixSettingsPaths). Nothing is cached: every call reads or writes the
// files at that moment. GUI thread only (it speaks QString).
#ifndef CALVANE_UI_WINDOW_SETTINGS_H_
#define CALVANE_UI_WINDOW_SETTINGS_H_

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/traditional/traditional_mode.h"
#include "settings/draft.h"

namespace calvane {

class WindowSettings {
 public:
  // Fixes the settings paths for a program in programFolder (GBK).
  explicit WindowSettings(std::string_view programFolder);

  // Where the window was and how large, when it was last closed.
  struct Placement {
    QRect normal;  // the client area when not maximised, screen coordinates
    bool maximised = false;
  };

  // How the room below the status line is shared: split moves the line
  // between the result box and the web view down (negative: up) from where
  // the window's own layout puts it; folded, the web view is put away.
  struct WebPanel {
    int split = 0;
    bool folded = false;
  };

  // What shut-down saves.
  struct Saved {
    QString columns;  // the page-shape boxes' texts, as they stand
    QString chars;
    int32_t borderPosition;  // -1 when no border is selected
    bool traditional;
    TraditionalMode traditionalWay;  // the way chosen; not kOff
    bool kinsoku;                    // marks kept off the edges of columns
    Placement placement;
    WebPanel web;
  };

  // The stored page-shape texts; nothing for a key that was never stored
  // (the window then keeps its own first value), an empty text for one
  // stored empty.
  [[nodiscard]] std::optional<QString> columnsText() const;
  [[nodiscard]] std::optional<QString> charsText() const;
  // The stored border position: the stored text as a number, truncated;
  // 0 for a missing or non-numeric value. Not clamped to the list.
  [[nodiscard]] int32_t borderPosition() const;
  // Whether the stored option is exactly "真".
  [[nodiscard]] bool traditional() const;
  // The stored way of the option (traditional_setting.h).
  [[nodiscard]] TraditionalMode traditionalWay() const;
  // Whether marks are kept off the edges of columns: stored exactly "真".
  [[nodiscard]] bool kinsoku() const;
  // The stored placement; nothing when none was stored or a value is no
  // whole number or the size is not positive.
  [[nodiscard]] std::optional<Placement> placement() const;

  // The stored share of the web view; a value missing or no whole number
  // gives the window's own.
  [[nodiscard]] WebPanel webPanel() const;

  // Writes the text forms of the three built-in borders, replacing whatever
  // stands under their names.
  void writeBuiltInBorders() const;
  // The custom borders' names, in file order.
  [[nodiscard]] QStringList customBorderNames() const;

  // Writes what shut-down keeps; write failures are not reported.
  void save(const Saved& saved) const;

  // The draft: its state and, when read, its text.
  struct DraftText {
    Draft::State state = Draft::State::kMissing;
    QString text;
  };
  [[nodiscard]] DraftText readDraft() const;
  // Replaces the draft with text (as UTF-8); true when the file holds it.
  // Any thread (the draft is written off the window's), one at a time.
  bool writeDraft(const QString& text) const;

  // The places of the files, as the user would type them.
  [[nodiscard]] QString mainSettingsFile() const;
  [[nodiscard]] QString customBordersFile() const;
  [[nodiscard]] QString draftFile() const;
};

}  // namespace calvane

#endif  // CALVANE_UI_WINDOW_SETTINGS_H_
