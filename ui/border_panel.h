// BorderPanel: the custom border editor, a small panel inside the main
// window. The user types the eleven symbols of a BorderSet into eleven
// one-symbol boxes laid out like a frame, previews a sample frame, and stores
// the set by name in the custom border file, from where the border list of
// the main window offers it to a conversion. A stored set can be loaded back
// by picking its name, changed and stored again, or deleted.
//
// The panel keeps no state of its own between events beyond its controls;
// every list it shows is rebuilt from the custom border file
// (customBordersPath()), and every add or delete reaches that file at once,
// by the rules of settings/custom_borders.h (which names can be stored, the
// read-back after a store). Refused input is reported through showMessage
// and focusControl; replacing or deleting a stored border is asked first
// (askQuestion), and each is said when done.
//
// A Qt widget: GUI thread only. Owned by its parent (the main window); the
// border list is the main window's and must outlive the panel.
#ifndef CALVANE_UI_BORDER_PANEL_H_
#define CALVANE_UI_BORDER_PANEL_H_

#include <QFrame>
#include <QPoint>
#include <array>
#include <optional>

#include "convert/pages/border_set.h"
#include "text/gbk_text.h"

class QComboBox;
class QKeyEvent;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;

namespace calvane {

class ByteLimitedEdit;

class BorderPanel : public QFrame {
  Q_OBJECT

 public:
  // Creates the panel (object name "borderPanel", 348 x 144 at 396, 218 of
  // parent) with its 17 controls, hidden. borderList is the main window's
  // list of borders; adds and deletes rebuild or shorten it.
  // REQUIRES: borderList != nullptr, parent != nullptr.
  BorderPanel(QComboBox* borderList, QWidget* parent);

  // Where openBorderPanel puts the panel in a window at its start size.
  static constexpr QPoint kOpenPlace{396, 202};
  // Where openBorderPanel puts the panel from now on: a window that grows
  // keeps it over its result box.
  void setOpenPlace(QPoint place) { openPlace_ = place; }

  // Whether every symbol box holds a symbol that can be stored: at least two
  // bytes, no ASCII space (the separator of the stored form) and only
  // characters GBK holds. On the first box that fails, shows why and moves
  // the focus to that box; the boxes after it are not looked at.
  bool checkSymbolBoxes();

 public slots:
  // Lists the custom border file's sections in the name box (none
  // selected), moves the panel to its open place (396, 202 unless set),
  // shows it and puts the keyboard focus in its first symbol box.
  void openBorderPanel();
  // Empties the symbol boxes, the preview and the name, then hides the
  // panel; the name box keeps its entries.
  void closeBorderPanel();
  // Draws a sample page of five columns of five blank cells from the
  // symbols into the preview box, with the page layout itself, when
  // checkSymbolBoxes passes. The box shows the whole page.
  void previewBorder();
  // Fills the symbol boxes from the stored set named by the name box, as
  // stored (whatever the symbols' lengths). A stored text of fewer than
  // eleven parts fills the boxes it has parts for, empties the rest and is
  // reported as incomplete.
  void loadCustomBorder();
  // Stores the symbols under the name (asking first when a border of that
  // name is stored already), reads them back, then empties the boxes,
  // rebuilds both lists from the file and says so. The border that was
  // selected in the border list stays selected; with none, the new one is.
  // A name that cannot be stored, or a store that does not hold the set
  // afterwards, is reported; then the boxes and both lists stay as they were.
  void addCustomBorder();
  // Asks, then deletes the stored set of the picked entry, removes it from
  // both lists and says so; the name box is emptied. The border list keeps
  // its selection, or falls back to the first built-in when the deleted
  // border was the selected one. Refused when no entry is picked or the
  // name shown is no longer the picked entry's; a section the file still
  // holds afterwards is reported and both lists stay.
  void deleteCustomBorder();

 signals:
  // A border was stored or deleted (the border list may name the same
  // border with other symbols now).
  void bordersChanged();

 protected:
  // Esc with the focus in the panel closes the panel, not the window: it
  // asks first when the boxes hold symbols that are not stored under the
  // name shown (closing empties them).
  void keyPressEvent(QKeyEvent* event) override;
  // A left press on the panel's own surface (not on one of its controls)
  // drags the panel until the button is released.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Starts a drag whose mouse went down at pressGlobal (screen position).
  void dragBorderPanel(const QPoint& pressGlobal);

  // The eleven symbols as GBK, in field order.
  [[nodiscard]] BorderSet symbolsFromBoxes() const;
  void clearSymbolsAndPreview();
  // Whether the boxes hold symbols that closing would lose: some box is
  // filled and the set is not the one stored under the name shown.
  [[nodiscard]] bool holdsUnstoredDesign() const;
  // Both lists rebuilt from the names: borderList gets the three built-ins
  // first. Neither list has an entry selected afterwards.
  void rebuildLists(const TextList& names);
  // The position of the first entry of borderList that reads name, -1 for
  // none.
  [[nodiscard]] int findEntry(const QString& name) const;
  // Replaces the name box's entries by names, none selected.
  void fillNameBox(const TextList& names);

  QComboBox* borderList_;
  QPlainTextEdit* previewBox_;
  QPushButton* closePanelButton_;
  QPushButton* previewButton_;
  QPushButton* deleteButton_;
  QPushButton* addButton_;
  QComboBox* customNameBox_;
  std::array<ByteLimitedEdit*, BorderSet::kSymbolCount> symbolBoxes_{};

  QPoint openPlace_ = kOpenPlace;
  // Where the drag started: mouse on the screen, panel in its parent.
  std::optional<QPoint> dragMouseStart_;
  QPoint dragPanelStart_;
};

}  // namespace calvane

#endif  // CALVANE_UI_BORDER_PANEL_H_
