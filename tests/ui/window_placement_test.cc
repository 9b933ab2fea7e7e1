// Where the window opens, from the stored place and the screens there are,
// without a window: every case of a changed desk in one table.
#include "ui/window_placement.h"

#include <QTest>
#include <optional>

#include "tests/ui/ui_test_registry.h"

namespace calvane {
namespace {

const QSize kLeast(822, 560);
// Two screens side by side, the second one to the left of the first and
// lower, as a laptop beside a larger monitor.
const QRect kMonitor(0, 0, 1920, 1050);
const QRect kLaptop(-1366, 300, 1366, 738);

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void restoredPlace_data();
  void restoredPlace();
  void centredPlace();
};

void WindowPlacementTest::restoredPlace_data() {
  QTest::addColumn<QRect>("stored");
  QTest::addColumn<QList<QRect>>("screens");
  QTest::addColumn<std::optional<QRect>>("expected");
  const QList<QRect> both{kMonitor, kLaptop};
  QTest::newRow("as it was") << QRect(100, 80, 900, 600) << both
                             << std::optional(QRect(100, 80, 900, 600));
  QTest::newRow("on the second screen")
      << QRect(-1300, 320, 900, 600) << both
      << std::optional(QRect(-1300, 320, 900, 600));
  QTest::newRow("its screen unplugged")
      << QRect(-1300, 320, 900, 600) << QList<QRect>{kMonitor}
      << std::optional<QRect>();
  QTest::newRow("too little of it shows")
      << QRect(1830, 80, 900, 600) << QList<QRect>{kMonitor}
      << std::optional<QRect>();
  QTest::newRow("enough shows: moved back in")
      << QRect(1700, 80, 900, 600) << QList<QRect>{kMonitor}
      << std::optional(QRect(1020, 80, 900, 600));
  QTest::newRow("smaller than the least size: made larger")
      << QRect(10, 20, 300, 200) << both
      << std::optional(QRect(10, 20, 822, 560));
  QTest::newRow("larger than its screen: made to fit")
      << QRect(-1300, 320, 1200, 5000) << both
      << std::optional(QRect(-1300, 300, 1200, 738));
  QTest::newRow("a screen smaller than the least size")
      << QRect(0, 0, 900, 700) << QList<QRect>{QRect(0, 0, 800, 600)}
      << std::optional(QRect(0, 0, 822, 600));
  QTest::newRow("no screens")
      << QRect(100, 80, 900, 600) << QList<QRect>{} << std::optional<QRect>();
  QTest::newRow("no size") << QRect(100, 80, 0, 0) << both
                           << std::optional<QRect>();
}

void WindowPlacementTest::restoredPlace() {
  QFETCH(QRect, stored);
  QFETCH(QList<QRect>, screens);
  QFETCH(std::optional<QRect>, expected);
  QCOMPARE(calvane::restoredPlace(stored, screens, kLeast), expected);
}

void WindowPlacementTest::centredPlace() {
  QCOMPARE(calvane::centredPlace(QSize(826, 583), kMonitor), QPoint(547, 233));
  QCOMPARE(calvane::centredPlace(QSize(826, 583), kLaptop), QPoint(-1095, 377));
}

}  // namespace calvane

CALVANE_UI_TEST(window_placement_test, calvane::WindowPlacementTest);

#include "window_placement_test.moc"
