#include "ui/page_actions.h"

#include <QClipboard>
#include <QDir>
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
#include "convert/book/book_page.h"
#include "convert/book/front_matter.h"
#include "convert/book/note_scanner.h"
#include "convert/pages/border_set.h"
#include "convert/pages/page_grid.h"
#include "render/page_export.h"
#include "render/page_picture.h"
#include "render/page_placement.h"
#include "render/page_style.h"
#include "render/picture_painter.h"
#include "settings/settings_files.h"
#include "ui/export_dialog.h"
#include "ui/export_settings.h"
#include "ui/qt_text.h"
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

// Refuses (with the message shown) what cannot be drawn in options' style,
// before anything is drawn.
bool refused(const ShownPages& shown, const RenderOptions& options) {
  const QString why = refusalToDraw(shown, options);
  if (!why.isEmpty()) refuse(why);
  return !why.isEmpty();
}

// About how many pictures the shown pages make in the options' style.
int64_t pictureCount(const ShownPages& shown, std::string_view pages,
                     const RenderOptions& options) {
  if (pageStyleClass(options.style).drawsPageText)
    return static_cast<int64_t>(
        splitPages(pages, shown.grid.linesPerPage).size());
  const int64_t perLeaf =
      int64_t{2} * shown.shape.columnsPerPage * shown.shape.charsPerColumn;
  const int64_t leaves =
      shown.source.size() / std::max<int64_t>(perLeaf, 1) + 1;
  return options.book.leaf == LeafOutput::kHalf ? 2 * leaves : leaves;
}

}  // namespace

QString refusalToDraw(const ShownPages& shown, const RenderOptions& options) {
  const QString noPages = toQString(PageActions::kNoPages);
  if (shown.text.trimmed().isEmpty()) return noPages;
  if (pageStyleClass(options.style).drawsPageText) return QString();
  // Pages typed into the result box have no source text.
  if (shown.source.isEmpty()) return noPages;
  if (bookShapeTooLarge(shown.shape)) {
    return QString::fromUtf8(kBookShapeTooLarge.data(),
                             static_cast<qsizetype>(kBookShapeTooLarge.size()));
  }
  if (const std::optional<NoteProblem> problem =
          findNoteProblem(fromQStringWithCrLf(shown.source).text.view())) {
    return toQString(noteProblemMessage(*problem));
  }
  // The book's own texts (title, colophon, ...) that do not fit their
  // places, which the book's stream would refuse without a word.
  const std::string why = refuseBookTexts(
      bookGeometry(shown.shape, options.fontSize, options.book), options.book);
  if (!why.empty()) return QString::fromStdString(why);
  return QString();
}

bool drawShownPages(const ShownPages& shown, std::string_view pages,
                    const CarriedCharacters& carried,
                    const RenderOptions& options, GlyphLookup& glyphs,
                    PictureSink& sink, const std::atomic<bool>& cancel) {
  const PageStyleClass& style = pageStyleClass(options.style);
  if (style.drawsPageText) {
    GridPictures pictures(glyphs, options);
    CarriedCharacters left = carried;
    for (std::string_view page : splitPages(pages, shown.grid.linesPerPage)) {
      if (cancel || !sink.takePicture(pictures.draw(page, shown.grid, &left)))
        return false;
    }
    return true;
  }
  CarriedCharacters sourceCarried;
  const GbkText source = fromQStringCarrying(shown.source, sourceCarried).text;
  const BorderSet border = *parseBorderSet(builtInBorders().front().text);
  StyleRequest request;
  request.shape = shown.shape;
  request.border = &border;
  request.traditional = shown.mode;
  request.carried = &sourceCarried;
  request.options = &options;
  request.glyphs = &glyphs;
  const std::unique_ptr<SourceStream> stream = style.makeStream(request, sink);
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  for (std::size_t at = 0; at < source.size(); at += kBlock) {
    if (cancel || !stream->feed(source.view().substr(at, kBlock))) return false;
  }
  return stream->finish();
}

// A piece of work for the worker thread: it counts pages in done and looks
// at cancel between pages; the rest is read on the GUI thread after it ends.
struct PageActions::Job {
  std::function<void(Job&)> work;  // runs on the worker thread
  std::u8string_view label;        // of the progress dialog
  int64_t total = 0;
  std::atomic<bool> cancel{false};
  std::atomic<int64_t> done{0};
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

bool PageActions::shownPages(ShownPages* shown, std::string* gbkPages,
                             CarriedCharacters* carried) {
  *shown = source_();
  if (shown->text.trimmed().isEmpty()) {
    showMessage(PageActions::kNoPages);
    return false;
  }
  *gbkPages =
      std::move(pageTextFromQString(shown->text, *carried).text).release();
  return true;
}

void PageActions::exportPages() {
  if (isBusy()) return;
  ShownPages shown;
  std::string pages;
  CarriedCharacters carried;
  if (!shownPages(&shown, &pages, &carried)) return;

  const GbkText& mainPath = mainSettingsPath();
  ExportSettings settings = readExportSettings(mainPath);
  const QString suggested =
      settings.lastFile.isEmpty()
          ? QDir::home().filePath(toQString(kSuggestedName))
          : settings.lastFile;
  const QString path = fileChooser()(window_, suggested);
  if (path.isEmpty()) return;
  const PictureFormat format =
      formatOfFileName(path).value_or(PictureFormat::kPdf);
  ExportDialog dialog(format, settings.options, shown.traditional, window_);
  dialog.setPictureWidth(settings.pictureWidth);
  if (dialog.exec() != QDialog::Accepted) return;
  settings.options = dialog.options();
  settings.pictureWidth = dialog.pictureWidth();
  settings.lastFile = path;
  writeExportSettings(mainPath, settings);
  if (refused(shown, settings.options)) return;

  auto job = std::make_shared<Job>();
  job->label = kExporting;
  job->cancelledStatus = QStringLiteral("已取消导出，没有写入任何文件");
  job->failedStatus = QStringLiteral("导出失败：");
  job->total = pictureCount(shown, pages, settings.options);
  job->work = [pages = std::move(pages), carried = std::move(carried), shown,
               format, path, options = settings.options](Job& j) {
    PageExport out(format, path, options, shown.traditional);
    out.setOnePageKeepsName(true);  // a picture of one page: the name given
    PictureCallback sink([&](const PagePicture& picture) {
      if (j.cancel || !out.takePicture(picture)) return false;
      ++j.done;
      return true;
    });
    const bool drawn = drawShownPages(shown, pages, carried, options,
                                      out.glyphs(), sink, j.cancel);
    if (j.cancel) {
      out.cancel();
      j.cancelled = true;
    } else if (!drawn) {
      j.error = out.error();
    } else if (!out.finish()) {
      j.error = out.error();
    } else {
      j.files = out.files();
    }
  };
  run(std::move(job));
}

void PageActions::printPages() {
  if (isBusy()) return;
  ShownPages shown;
  std::string pages;
  CarriedCharacters carried;
  if (!shownPages(&shown, &pages, &carried)) return;
  const RenderOptions options = readExportSettings(mainSettingsPath()).options;
  if (refused(shown, options)) return;
  // The print dialog offers a range of the pages, so they are counted
  // first; the text pages by their lines, the others by drawing them.
  int64_t pictures = 0;
  if (pageStyleClass(options.style).drawsPageText) {
    pictures = pictureCount(shown, pages, options);
  } else {
    GlyphLookup glyphs(pageFamily(options, shown.traditional),
                       options.punctuation);
    PictureCallback count([&pictures](const PagePicture&) {
      ++pictures;
      return true;
    });
    const std::atomic<bool> never{false};
    drawShownPages(shown, pages, carried, options, glyphs, count, never);
  }
  const auto pageCount = static_cast<int>(std::min<int64_t>(pictures, INT_MAX));
  auto job = std::make_shared<Job>();
  job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  job->printer->setDocName(QStringLiteral("Calvane"));
  if (!printerSetup()(job->printer.get(), window_, pageCount)) return;

  // The pages the user asked for (all of them when the printer names no
  // range), counted from 1.
  const QPageRanges ranges = job->printer->printRange() == QPrinter::PageRange
                                 ? job->printer->pageRanges()
                                 : QPageRanges();
  const auto wanted = [ranges](int page) {
    return ranges.isEmpty() || ranges.contains(page);
  };
  job->total = 0;
  for (int page = 1; page <= pageCount; ++page) job->total += wanted(page);
  job->label = kPrinting;
  job->cancelledStatus = QStringLiteral("已取消打印");
  job->work = [pages = std::move(pages), carried = std::move(carried), shown,
               options, wanted](Job& j) {
    QPrinter& printer = *j.printer;
    QPainter painter;
    if (!painter.begin(&printer)) {
      j.error = toQString(kPrintFailed);
      return;
    }
    GlyphLookup glyphs(pageFamily(options, shown.traditional),
                       options.punctuation);
    PicturePainter pictures(glyphs, options, PicturePainter::Glyphs::kRuns,
                            false);
    const PageStyleClass& style = pageStyleClass(options.style);
    // The painter's origin is the printable area's corner, in device units.
    const QSizeF area =
        printer.pageLayout().paintRect(QPageLayout::Point).size();
    const double scale = printer.resolution() / 72.0;
    int number = 0;
    PictureCallback sink([&](const PagePicture& picture) {
      if (!wanted(++number)) return true;
      if (j.cancel) return false;
      if (j.done > 0 && !printer.newPage()) {
        j.error = toQString(kPrintFailed);
        return false;
      }
      const PagePlacement placement = style.placeOn(picture, area);
      painter.fillRect(QRectF(QPointF(), area * scale), options.paperColour);
      pictures.paint(&painter, picture, placement.origin * scale,
                     placement.scale * scale);
      ++j.done;
      return true;
    });
    drawShownPages(shown, pages, carried, options, glyphs, sink, j.cancel);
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
  job->progress->setWindowModality(Qt::WindowModal);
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
    job->progress->setValue(
        static_cast<int>(std::min<int64_t>(job->done, INT_MAX)));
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
  ShownPages shown;
  std::string pages;
  CarriedCharacters carried;
  if (!shownPages(&shown, &pages, &carried)) return;
  const ExportSettings settings = readExportSettings(mainSettingsPath());
  const RenderOptions& options = settings.options;
  if (refused(shown, options)) return;
  const PageStyleClass& style = pageStyleClass(options.style);
  if (style.drawsPageText) {
    const int64_t pageCount = pictureCount(shown, pages, options);
    if (pageCount > kMaxPicturePages) {
      refuseTooManyPages(pageCount);
      return;
    }
  }
  GlyphLookup glyphs(pageFamily(options, shown.traditional),
                     options.punctuation);
  // Each page on paper of its own size.
  RenderOptions fit = options;
  fit.paper = Paper::kFit;
  fit.landscape = false;
  std::vector<PagePicture> pictures;
  std::vector<PagePlacement> placements;
  QSizeF size(0, 0);
  int64_t count = 0;
  PictureCallback sink([&](const PagePicture& picture) {
    if (++count > kMaxPicturePages) return true;  // counted, not kept
    pictures.push_back(picture);
    placements.push_back(style.place(picture, PictureFormat::kPng, fit));
    size.setWidth(std::max(size.width(), placements.back().paper.width()));
    size.rheight() += placements.back().paper.height();
    return true;
  });
  const std::atomic<bool> never{false};
  drawShownPages(shown, pages, carried, options, glyphs, sink, never);
  if (count > kMaxPicturePages) {
    refuseTooManyPages(count);
    return;
  }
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
    PicturePainter paint(glyphs, options, PicturePainter::Glyphs::kRuns, true);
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
  emit status(
      toQString(kCopied) + QString::number(count) + toQString(kPagesOfPicture),
      QString());
}

}  // namespace calvane
