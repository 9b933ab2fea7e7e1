// OptionPanel: the look of one page style's pages, beside the preview. It
// is made from the option table: one control per row the style's panel
// shows (isLookRow, ui/look_settings.h), under the row's label, in a box
// per group, by the row's kind: a check box for a switch, a list of the
// row's words (those the style takes) for a word, a list of the installed
// families for a font, a field with a colour swatch that opens the colour
// dialog for a colour, a field with a file dialog for a file, a field for
// the rest. A list's first entry and an empty field are the option's
// default. A row that a later engineer adds to the table appears here with
// no code of its own.
//
// Each change is checked where it is typed: against its row (checkValue),
// then with the other values (drawnLook: the style's shape, an installed
// font). A refused value leaves the options as they were, so the last good
// page stays shown, and its reason stands under the control until the
// value is mended. An accepted one becomes the options at once and
// changed() says so; a preset also shows the values it set.
//
// Controls by objectName: "option_" and the row's name ("option_title",
// "option_frame"); a colour's swatch "swatch_" and the name; the reason
// of a refusal "refusal_" and the name. The panel itself is
// "lookPanel_" and the style's name.
//
// A Qt widget: GUI thread only.
#ifndef CALVANE_UI_OPTION_PANEL_H_
#define CALVANE_UI_OPTION_PANEL_H_

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "convert/options/option_table.h"
#include "render/page_style.h"
#include "ui/look_settings.h"

class QLabel;
class QVBoxLayout;

namespace calvane {

class OptionPanel : public QWidget {
  Q_OBJECT

 public:
  // A panel of style's rows at their defaults.
  explicit OptionPanel(const PageStyleClass& style, QWidget* parent = nullptr);
  ~OptionPanel() override;

  [[nodiscard]] const PageStyleClass& style() const { return style_; }
  // The options last accepted, and what they draw.
  [[nodiscard]] const Options& look() const { return look_; }
  [[nodiscard]] const DrawnLook& drawn() const { return drawn_; }

  // Makes look the options and shows them, or says why it cannot draw the
  // style's pages and changes nothing. look's values are assumed checked
  // against their rows (a stored look, a book file's settings).
  std::optional<std::string> setLook(const Options& look);

  // Puts widget under the groups (the window's buttons for the book).
  void addFooter(QWidget* widget);

 signals:
  // The options changed (by the user, or by setLook).
  void changed();

 private:
  struct Row;
  // The value typed into row, nothing for the default.
  void take(Row& row, const std::optional<std::string>& value);
  void showLook();
  void showRefusal(Row& row, const QString& why);
  void pickColour(Row& row);
  void pickFile(Row& row);

  const PageStyleClass& style_;
  Options look_;
  DrawnLook drawn_;
  std::vector<Row> rows_;
  QVBoxLayout* column_ = nullptr;
  bool showing_ = false;  // the controls are being set from look_
};

}  // namespace calvane

#endif  // CALVANE_UI_OPTION_PANEL_H_
