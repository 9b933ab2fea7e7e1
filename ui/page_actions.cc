#include "ui/page_actions.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPageRanges>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cassert>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "convert/book/book_options.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_grid.h"
#include "render/page_export.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/page_style.h"
#include "render/picture_driver.h"
#include "render/picture_painter.h"
#include "render/qt_text.h"
#include "settings/settings_files.h"
#include "text/gbk_codec.h"
#include "ui/export_dialog.h"
#include "ui/export_settings.h"
#include "ui/print_settings.h"
#include "ui/qt_translations.h"
#include "ui/show_message.h"

namespace calvane {
namespace {

// Texts.
// The page count stands between these.
constexpr std::u8string_view kTooManyBefore = u8"共";
constexpr std::u8string_view kTooManyAfter =
    u8"页，复制图片最多20页，请用“导出…”保存为文件！";
static_assert(PageActions::kMaxPicturePages == 20, "the message names it");
constexpr std::u8string_view kPictureTooLarge =
    u8"图片太大，无法复制，请用“导出…”保存为文件！";
constexpr std::u8string_view kExported = u8"已导出";
constexpr std::u8string_view kPages = u8"页";
constexpr std::u8string_view kCopied = u8"已复制";
constexpr std::u8string_view kPagesOfPicture = u8"页图片";
constexpr std::u8string_view kExporting = u8"正在导出……";
constexpr std::u8string_view kPrinting = u8"正在打印……";
constexpr std::u8string_view kPrintFailed = u8"打印失败！";
constexpr std::u8string_view kBusy =
    u8"正在导出或打印，请等它完成或取消后再试！";
constexpr std::u8string_view kCancel = u8"取消";
constexpr std::u8string_view kExportTitle = u8"导出页面";
constexpr std::u8string_view kExportCaption = u8"导出…";
constexpr std::u8string_view kCopyPictureCaption = u8"复制图片";
constexpr std::u8string_view kPrintCaption = u8"打印…";
constexpr std::u8string_view kSuggestedName = u8"页面.pdf";
// The file dialog's types, in the order of PictureFormat.
constexpr std::u8string_view kFileTypes[] = {
    u8"PDF 文档 (*.pdf)",
    u8"PNG 图片 (*.png)",
    u8"SVG 图片 (*.svg)",
};
constexpr PictureFormat kFormats[] = {PictureFormat::kPdf, PictureFormat::kPng,
                                      PictureFormat::kSvg};

// How often the progress dialog looks at the worker's count.
constexpr int kProgressPollMs = 100;
// The progress dialog shows itself only for work longer than this.
constexpr int kProgressDelayMs = 400;

void refuse(const QString& message) { showMessage(toU8String(message)); }

// Copy as picture refuses count pages, more than it takes.
void refuseTooManyPages(int64_t count) {
  refuse(toQString(kTooManyBefore) + QString::number(count) +
         toQString(kTooManyAfter));
}

QString chooseWithDialog(QWidget* parent, const QString& suggested) {
  const ScopedChineseQtTexts chinese;
  QFileDialog dialog(parent, toQString(kExportTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList types;
  for (std::u8string_view type : kFileTypes) types << toQString(type);
  dialog.setNameFilters(types);
  const PictureFormat suggestedFormat =
      formatOfFileName(suggested).value_or(PictureFormat::kPdf);
  dialog.selectNameFilter(types[static_cast<int>(suggestedFormat)]);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  QString path = dialog.selectedFiles().front();
  if (!formatOfFileName(path)) {
    // No known extension typed: the one of the chosen type.
    const auto type = types.indexOf(dialog.selectedNameFilter());
    path += u'.' + formatExtension(kFormats[type < 0 ? 0 : type]);
  }
  return path;
}

bool setUpWithDialog(QPrinter* printer, QWidget* parent, int pageCount) {
  const ScopedChineseQtTexts chinese;
  QPrintDialog dialog(printer, parent);
  dialog.setMinMax(1, pageCount);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  return dialog.exec() == QDialog::Accepted;
}

PageActions::FileChooser& fileChooser() {
  static PageActions::FileChooser chooser = chooseWithDialog;
  return chooser;
}

PageActions::PrinterSetup& printerSetup() {
  static PageActions::PrinterSetup setup = setUpWithDialog;
  return setup;
}

// Refuses (with the message shown) what driver cannot draw, before
// anything is drawn.
bool refused(const PictureDriver& driver) {
  const QString why = refusalToDraw(driver);
  if (!why.isEmpty()) refuse(why);
  return !why.isEmpty();
}

// "3 分 10 秒", "25 秒": how long the rest of a job will take.
QString timeLeft(double seconds) {
  const auto s = static_cast<int64_t>(std::ceil(seconds));
  if (s < 60) return QStringLiteral("%1 秒").arg(s);
  if (s < 3600) return QStringLiteral("%1 分 %2 秒").arg(s / 60).arg(s % 60);
  return QStringLiteral("%1 小时 %2 分").arg(s / 3600).arg(s % 3600 / 60);
}

}  // namespace

std::shared_ptr<const PictureRequest> pictureRequest(
    const ShownPages& shown, const RenderOptions& options) {
  auto request = std::make_shared<PictureRequest>();
  request->shownText = shown.text;
  request->grid = shown.grid;
  request->source = shown.source;
  request->shape = shown.shape;
  request->traditional = shown.mode;
  request->options = options;
  return request;
}

QString refusalToDraw(const PictureDriver& driver) {
  const PictureRefusal refusal = driver.refusal();
  switch (refusal.kind) {
    case PictureRefusal::Kind::kNone:
      return QString();
    case PictureRefusal::Kind::kNoPages:
      // No text to type into the result box from, or nothing converted.
      return toQString(driver.request().source.trimmed().isEmpty()
                           ? PageActions::kNoSource
                           : PageActions::kNoPages);
    case PictureRefusal::Kind::kOther:
      break;
  }
  return QString::fromStdString(refusal.message);
}

// A piece of work for the worker thread: it counts pages in done and looks
// at cancel between pages; the rest is read on the GUI thread after it ends.
struct PageActions::Job {
  std::function<void(Job&)> work;  // runs on the worker thread
  std::u8string_view label;        // of the progress dialog
  // How many pages, once counted (0 until then), and how many are done.
  std::atomic<int64_t> total{0};
  std::atomic<bool> cancel{false};
  std::atomic<int64_t> done{0};
  QElapsedTimer clock;  // since the pages were counted
  // Results, written by the worker before it ends.
  QString error;
  QStringList files;
  bool cancelled = false;
  // What the status row says when the work was cancelled, and before the
  // error when it failed.
  QString cancelledStatus;
  QString failedStatus;
  // Ended on the GUI thread.
  std::unique_ptr<QPrinter> printer;
  QThread* thread = nullptr;
  QProgressDialog* progress = nullptr;
  QTimer* poll = nullptr;
};

PageActions::FileChooser PageActions::setFileChooser(FileChooser chooser) {
  FileChooser previous = std::move(fileChooser());
  fileChooser() = chooser ? std::move(chooser) : FileChooser(chooseWithDialog);
  return previous;
}

PageActions::PrinterSetup PageActions::setPrinterSetup(PrinterSetup setup) {
  PrinterSetup previous = std::move(printerSetup());
  printerSetup() = setup ? std::move(setup) : PrinterSetup(setUpWithDialog);
  return previous;
}

PageActions::PageActions(QWidget* window, PagesSource source)
    : QObject(window), window_(window), source_(std::move(source)) {
  assert(window_ != nullptr && source_);
  auto* print = new QShortcut(QKeySequence::Print, window_);
  print->setObjectName("printShortcut");
  connect(print, &QShortcut::activated, this, &PageActions::printPages);
}

PageActions::~PageActions() {
  if (job_ && job_->thread != nullptr) {
    job_->cancel = true;
    job_->thread->wait();
    delete job_->thread;
  }
}

void PageActions::extendContextMenu(QPlainTextEdit* box) {
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(
      box, &QWidget::customContextMenuRequested, this, [this, box](QPoint at) {
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(toQString(kCopyPictureCaption),
                        QKeySequence(kCopyPictureKeys), this,
                        &PageActions::copyPicture);
        menu->addAction(toQString(kExportCaption), QKeySequence(kExportKeys),
                        this, &PageActions::exportPages);
        menu->addAction(toQString(kPrintCaption), QKeySequence::Print, this,
                        &PageActions::printPages);
        menu->exec(box->viewport()->mapToGlobal(at));
      });
}

bool PageActions::isBusy() const { return job_ != nullptr; }

std::shared_ptr<PictureDriver> PageActions::driverFor(
    const std::optional<RenderOptions>& options, bool* traditional) {
  const ShownPages shown = source_();
  if (traditional != nullptr) *traditional = shown.traditional;
  auto driver = std::make_shared<PictureDriver>(
      pictureRequest(shown, options.value_or(shown.options)));
  if (refused(*driver)) return nullptr;
  return driver;
}

bool PageActions::refusedWhileBusy() {
  if (!isBusy()) return false;
  refuse(toQString(kBusy));
  return true;
}

void PageActions::exportPages() {
  if (refusedWhileBusy()) return;
  // Nothing to draw is said before the file is asked for.
  if (!driverFor()) return;
  const GbkText& mainPath = mainSettingsPath();
  ExportSettings settings =
      withPaperOf(readExportSettings(mainPath), source_().options);
  const QString suggested =
      settings.lastFile.isEmpty()
          ? QDir::home().filePath(toQString(kSuggestedName))
          : settings.lastFile;
  const QString path = fileChooser()(window_, suggested);
  if (path.isEmpty()) return;
  const PictureFormat format =
      formatOfFileName(path).value_or(PictureFormat::kPdf);
  ExportDialog dialog(format, settings, window_);
  if (dialog.exec() != QDialog::Accepted) return;
  settings = dialog.settings(settings);
  settings.lastFile = path;
  writeExportSettings(mainPath, settings);
  bool traditional = false;
  const RenderOptions options = onChosenPaper(source_().options, settings);
  const std::shared_ptr<PictureDriver> driver =
      driverFor(options, &traditional);
  if (!driver) return;

  auto job = std::make_shared<Job>();
  job->label = kExporting;
  job->cancelledStatus = QStringLiteral("已取消导出，没有写入任何文件");
  job->failedStatus = QStringLiteral("导出失败：");
  job->work = [driver, format, path, options, traditional](Job& j) {
    PageExport out(format, path, options, traditional);
    out.setOnePageKeepsName(true);  // a picture of one page: the name given
    // Counted first, from the layout alone, so that the progress can say
    // how many there are and how long the rest will take.
    if (const std::optional<int64_t> n = driver->count(j.cancel)) j.total = *n;
    j.clock.start();
    PictureCallback sink([&](const PagePicture& picture) {
      if (j.cancel || !out.takePicture(picture)) return false;
      ++j.done;
      return true;
    });
    const bool drawn = driver->draw(0, -1, out.glyphs(), sink, j.cancel);
    if (j.cancel) {
      out.cancel();
      j.cancelled = true;
    } else if (!drawn || !out.finish()) {
      j.error = out.error();
    } else {
      j.files = out.files();
    }
  };
  run(std::move(job));
}

void PageActions::printPages() {
  if (refusedWhileBusy()) return;
  const std::shared_ptr<PictureDriver> driver = driverFor();
  if (!driver) return;
  // The print dialog offers a range of the pages: they are counted first,
  // from the layout alone.
  const std::atomic<bool> never{false};
  const int64_t pictures = driver->count(never).value_or(0);
  const auto pageCount = static_cast<int>(std::min<int64_t>(pictures, INT_MAX));
  auto job = std::make_shared<Job>();
  job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& printer = *job->printer;
  // Whole leaves are wider than tall: the sheet is turned for them, so that
  // the fold lies on its middle. The choices made in the dialog last time
  // are taken again.
  const bool landscape = driver->landscapeByDefault();
  restorePrinterChoices(mainSettingsPath(), &printer, landscape);
  const std::string title = driver->title();
  printer.setDocName(title.empty() ? QStringLiteral("Calvane")
                                   : QString::fromStdString(title));
  if (!printerSetup()(&printer, window_, pageCount)) return;
  savePrinterChoices(mainSettingsPath(), printer, landscape);

  // The pages the user asked for (all of them when the printer names no
  // range), counted from 1.
  QList<QPageRanges::Range> ranges;
  if (printer.printRange() == QPrinter::PageRange)
    ranges = printer.pageRanges().toRangeList();
  if (ranges.isEmpty()) ranges.append({1, pageCount});
  int64_t total = 0;
  for (const QPageRanges::Range& r : ranges)
    total += std::max(0, std::min(r.to, pageCount) - r.from + 1);
  job->total = total;
  job->label = kPrinting;
  job->cancelledStatus = QStringLiteral("已取消打印");
  job->work = [driver, ranges, pageCount](Job& j) {
    QPrinter& printer = *j.printer;
    QPainter painter;
    if (!painter.begin(&printer)) {
      j.error = toQString(kPrintFailed);
      return;
    }
    j.clock.start();
    const std::unique_ptr<GlyphLookup> glyphs = driver->glyphsFor();
    const RenderOptions& options = driver->request().options;
    PicturePainter pictures(*glyphs, options, PicturePainter::Glyphs::kRuns,
                            false);
    // The painter's origin is the printable area's corner, in device units.
    const QSizeF area =
        printer.pageLayout().paintRect(QPageLayout::Point).size();
    const double scale = printer.resolution() / 72.0;
    PictureCallback sink([&](const PagePicture& picture) {
      if (j.cancel) return false;
      if (j.done > 0 && !printer.newPage()) {
        j.error = toQString(kPrintFailed);
        return false;
      }
      const PagePlacement placement = driver->placeOn(picture, area);
      painter.fillRect(QRectF(QPointF(), area * scale), options.paperColour);
      pictures.paint(&painter, picture, placement.origin * scale,
                     placement.scale * scale);
      ++j.done;
      return true;
    });
    // Each range alone: a book's leaves are laid out from the checkpoint
    // before the range, not from the first leaf.
    for (const QPageRanges::Range& r : ranges) {
      const int last = std::min(r.to, pageCount);
      if (last < r.from) continue;
      if (!driver->draw(r.from - 1, last - r.from + 1, *glyphs, sink, j.cancel))
        break;
    }
    if (j.cancel) {
      printer.abort();
      j.cancelled = true;
      return;
    }
    if (!j.error.isEmpty()) return;
    if (!painter.end()) j.error = toQString(kPrintFailed);
  };
  run(std::move(job));
}

void PageActions::run(std::shared_ptr<Job> job) {
  job_ = job;
  job->progress = new QProgressDialog(
      toQString(job->label), toQString(kCancel), 0,
      static_cast<int>(std::min<int64_t>(job->total, INT_MAX)), window_);
  job->progress->setObjectName("progressDialog");
  // The window stays usable while a long job runs: another export or a
  // print is refused with a word until this one is done or cancelled.
  job->progress->setWindowModality(Qt::NonModal);
  job->progress->setMinimumDuration(kProgressDelayMs);
  job->progress->setAutoReset(false);
  job->progress->setAutoClose(false);
  job->progress->setValue(0);
  connect(job->progress, &QProgressDialog::canceled, this,
          [job] { job->cancel = true; });
  job->poll = new QTimer(this);
  connect(job->poll, &QTimer::timeout, this, [job] {
    // Esc closes the dialog without the signal a click on its button sends.
    if (job->progress->wasCanceled()) job->cancel = true;
    const int64_t done = job->done;
    const int64_t total = job->total;
    QString label = toQString(job->label);
    if (total > 0) {
      job->progress->setMaximum(
          static_cast<int>(std::min<int64_t>(total, INT_MAX)));
      label += QStringLiteral("\n已完成 %1 / %2 页").arg(done).arg(total);
      // Once a few pages show the pace.
      if (done >= 2 && done < total && job->clock.isValid()) {
        const double seconds = job->clock.elapsed() / 1000.0;
        label += QStringLiteral("，约还需 ") +
                 timeLeft(seconds / static_cast<double>(done) *
                          static_cast<double>(total - done));
      }
    }
    job->progress->setLabelText(label);
    job->progress->setValue(static_cast<int>(std::min<int64_t>(done, INT_MAX)));
  });
  job->poll->start(kProgressPollMs);
  job->thread = QThread::create([job] { job->work(*job); });
  connect(job->thread, &QThread::finished, this, &PageActions::jobDone);
  job->thread->start();
}

void PageActions::jobDone() {
  const std::shared_ptr<Job> job = std::move(job_);
  assert(job && job->thread != nullptr);
  job->thread->wait();
  job->thread->deleteLater();
  job->poll->deleteLater();
  job->progress->deleteLater();
  job->progress->hide();
  const bool ok = job->error.isEmpty() && !job->cancelled;
  // Whatever the status row said before (an earlier export's "已导出…") is
  // no longer true.
  if (!job->error.isEmpty()) {
    emit status(job->failedStatus + job->error, QString());
    refuse(job->error);
  } else if (job->cancelled) {
    emit status(job->cancelledStatus, QString());
  } else if (!job->files.isEmpty()) {
    const auto name = [](const QString& path) {
      return u'\u201C' + QFileInfo(path).fileName() + u'\u201D';
    };
    const QString count =
        toQString(kExported) + QString::number(job->done) + toQString(kPages);
    const QString text =
        job->files.size() == 1
            ? count + QStringLiteral("到") + name(job->files.front())
            : count + QStringLiteral("：") + name(job->files.front()) +
                  QStringLiteral("至") + name(job->files.back());
    emit status(text, text + u'\n' +
                          QDir::toNativeSeparators(
                              QFileInfo(job->files.front()).absolutePath()));
  }
  emit finished(ok);
}

void PageActions::copyPicture() {
  const ExportSettings settings = readExportSettings(mainSettingsPath());
  const std::shared_ptr<PictureDriver> driver = driverFor();
  if (!driver) return;
  const RenderOptions& options = driver->request().options;
  const std::atomic<bool> never{false};
  const int64_t count = driver->count(never).value_or(0);
  if (count > kMaxPicturePages) {
    refuseTooManyPages(count);
    return;
  }
  const std::unique_ptr<GlyphLookup> glyphs = driver->glyphsFor();
  // Each page on paper of its own size.
  std::vector<PagePicture> pictures;
  std::vector<PagePlacement> placements;
  QSizeF size(0, 0);
  PictureCallback sink([&](const PagePicture& picture) {
    pictures.push_back(picture);
    placements.push_back(driver->placeAlone(picture));
    size.setWidth(std::max(size.width(), placements.back().paper.width()));
    size.rheight() += placements.back().paper.height();
    return true;
  });
  driver->draw(0, count, *glyphs, sink, never);
  // Each page on its own "fit" paper, centred across, the pages one under
  // the other, the widest as wide as the picture is to be.
  const double scale = settings.pictureWidth / size.width();
  QImage image(settings.pictureWidth,
               static_cast<int>(std::ceil(size.height() * scale)),
               QImage::Format_RGB32);
  if (image.isNull()) {  // more memory than can be had
    showMessage(kPictureTooLarge);
    return;
  }
  image.fill(options.paperColour);
  {
    QPainter painter(&image);
    PicturePainter paint(*glyphs, options, PicturePainter::Glyphs::kRuns, true);
    double top = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const PagePlacement& p = placements[i];
      const QPointF origin((size.width() - p.paper.width()) / 2 + p.origin.x(),
                           top + p.origin.y());
      paint.paint(&painter, pictures[i], origin * scale, scale);
      top += p.paper.height();
    }
  }
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setImage(image);
  emit status(toQString(kCopied) + QString::number(pictures.size()) +
                  toQString(kPagesOfPicture),
              QString());
}

}  // namespace calvane
