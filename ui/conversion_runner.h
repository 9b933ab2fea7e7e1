// ConversionRunner: runs the window's conversions on a worker thread, in the
// manner of a render thread, so the window never waits for one. One
// conversion runs at a time: a newer request cancels the running one and
// takes its place, and nothing more comes of the cancelled one. The pages
// come back to the owner's thread as soon as they are complete, the first
// page on its own so that it can be shown at once, the rest in batches;
// then finished. They come as text for a QPlainTextEdit, one paragraph a
// page: the lines within a page end in U+2028 LINE SEPARATOR, the last in
// "\n". The view shows the same lines, and its plain text is the same
// text with "\n" line ends, but a page is one block of the text document
// rather than one a line, which makes putting thousands of pages into it
// ten times faster. The source text is read in blocks, and between blocks the
// worker only checks whether its conversion is still wanted, so a cancel
// takes effect within microseconds.
//
// A QObject made and used on the GUI thread; its worker is a
// LatestRequestWorker, its signals are delivered to the GUI thread through
// the event loop. Destroying it cancels and waits for the worker.
#ifndef CALVANE_UI_CONVERSION_RUNNER_H_
#define CALVANE_UI_CONVERSION_RUNNER_H_

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "convert/break_rules.h"
#include "convert/page_shape.h"
#include "convert/pages/border_set.h"
#include "convert/traditional/traditional_mode.h"
#include "text/carried_characters.h"
#include "text/gbk_text.h"
#include "ui/latest_request_worker.h"

namespace calvane {

class ConversionRunner : public QObject {
  Q_OBJECT

 public:
  struct Request {
    quint64 id = 0;  // names the conversion in the signals; never 0
    GbkText source;
    // The characters behind the source's stand-ins (fromQStringCarrying).
    CarriedCharacters carried;
    TraditionalMode traditional = TraditionalMode::kOff;
    PageShape shape;
    BorderSet border;
    ColumnBreaks breaks = ColumnBreaks::kAnywhere;
  };

  // beforeEachBlock, when given, runs on the worker thread before each
  // block of source text is converted (tests hold a conversion there).
  explicit ConversionRunner(std::function<void()> beforeEachBlock = {},
                            QObject* parent = nullptr);
  ~ConversionRunner() override;

  // Starts converting request, cancelling the running conversion.
  // REQUIRES: request.id != 0; both fields of request.shape >= 1; the page
  // text fits (the caller has checked it with pageTextSizeCheck).
  void convert(Request request);
  // Cancels the running conversion, if any.
  void cancel();

 signals:
  // The next count complete pages of conversion id, as text for the view.
  void pagesReady(quint64 id, const QString& pages, qint64 count);
  // Conversion id has converted percent of its source text.
  void progressed(quint64 id, int percent);
  // Conversion id has handed out all its pages.
  void finished(quint64 id);

 private:
  // Converts request; returns early once it is no longer wanted.
  void runConversion(const Request& request);
  [[nodiscard]] bool wanted(quint64 id) const { return wanted_.load() == id; }

  const std::function<void()> beforeEachBlock_;
  // The conversion whose results are wanted; 0 for none.
  std::atomic<quint64> wanted_{0};
  LatestRequestWorker<Request> worker_;
};

}  // namespace calvane

#endif  // CALVANE_UI_CONVERSION_RUNNER_H_
