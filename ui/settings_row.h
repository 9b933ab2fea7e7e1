// SettingsRow: the row at the top of the window that says how the pages
// are made. "每页 [10] 竖行，每竖行 [10] 个字。 选择边框：[border]", the
// traditional option with its way (逐字, 按词, 台湾, 香港), "避头尾", and
// the site link at the right. It reads what the controls say as the
// conversion takes it, restores them from the stored settings at start-up
// and gives them back for shut-down.
//
// The controls are children of the window, put in its GrowingLayout; the
// row is a QObject child of the window too. GUI thread only.
#ifndef CALVANE_UI_SETTINGS_ROW_H_
#define CALVANE_UI_SETTINGS_ROW_H_

#include <QObject>
#include <QString>
#include <cstdint>
#include <variant>

#include "convert/break_rules.h"
#include "convert/conversion.h"
#include "convert/options/option_table.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/traditional/traditional_mode.h"
#include "text/gbk_text.h"
#include "ui/growing_layout.h"
#include "ui/window_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace calvane {

class NumberBox;
class SiteLink;

class SettingsRow : public QObject {
  Q_OBJECT

 public:
  // Makes the row's controls in window at their start places, the page
  // shape 10 by 10, no border selected, the option off.
  SettingsRow(QWidget* window, GrowingLayout& layout);

  [[nodiscard]] NumberBox* columnsBox() const { return columnsBox_; }
  [[nodiscard]] NumberBox* charsBox() const { return charsBox_; }
  [[nodiscard]] QComboBox* borderList() const { return borderList_; }
  [[nodiscard]] QCheckBox* traditionalCheck() const {
    return traditionalCheck_;
  }
  [[nodiscard]] QComboBox* traditionalModeList() const {
    return traditionalModeList_;
  }
  [[nodiscard]] QCheckBox* kinsokuCheck() const { return kinsokuCheck_; }
  [[nodiscard]] SiteLink* siteLink() const { return siteLink_; }

  // The page shape the boxes say, or why it is refused.
  [[nodiscard]] std::variant<PageShape, Refusal> pageShape() const;
  // The chosen border, or why it is refused.
  [[nodiscard]] std::variant<BorderSet, Refusal> border() const;
  // kOff unless the option is ticked, else the way chosen.
  [[nodiscard]] TraditionalMode traditionalMode() const;
  [[nodiscard]] ColumnBreaks breaks() const;
  // Everything above as one text: equal keys make equal pages of a text.
  [[nodiscard]] QString key() const;

  // The control a refusal of field points at; nothing for a field that is
  // not in the row.
  [[nodiscard]] QWidget* controlFor(InputField field) const;

  // Sets the controls as stored (the custom borders listed after the
  // built-in ones). A stored page-shape value the conversion would refuse
  // is not taken: the start is not greeted by a refusal of something the
  // user did not just type. Returns what was reset, for the status line;
  // empty when nothing was.
  QString restore(const WindowSettings& settings);
  // What shut-down keeps of the row.
  void saveInto(WindowSettings::Saved& saved) const;

  // The row's settings in o, as a book file's settings block holds them:
  // the traditional way and, when textPages, the page shape, the border
  // (when not the default one) and 避头尾.
  void writeInto(Options& o, bool textPages) const;
  // Whether o names a border the list does not hold (a book file's
  // settings for the text pages).
  [[nodiscard]] bool lacksBorderOf(const Options& o) const;
  // Sets the row from o as writeInto wrote it: the traditional way and,
  // when textPages, the page shape, border and 避头尾 o gives.
  // REQUIRES: !lacksBorderOf(o) when textPages.
  void readFrom(const Options& o, bool textPages);

 signals:
  // A control that makes the pages was changed (by the user or by code).
  void changed();

 private:
  [[nodiscard]] GbkText borderText() const;

  NumberBox* columnsBox_;
  NumberBox* charsBox_;
  QComboBox* borderList_;
  QCheckBox* traditionalCheck_;
  // Each entry's data is its TraditionalMode as an int. Usable while the
  // option is ticked.
  QComboBox* traditionalModeList_;
  // Whether columns end early to keep marks off their edges.
  QCheckBox* kinsokuCheck_;
  SiteLink* siteLink_;
};

}  // namespace calvane

#endif  // CALVANE_UI_SETTINGS_ROW_H_
