#include "render/page_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/grey_png.h"
#include "render/page_placement.h"
#include "render/pdf_writer.h"
#include "render/picture_driver.h"
#include "render/picture_painter.h"
#include "text/carried_text.h"
#include "text/gbk_codec.h"
#include "text/replacing_file.h"

namespace calvane {
namespace {

// Qt's PNG compression for colour pictures, 0..100 for zlib's levels 0..9:
// 50 is level 4, the last of the fast levels; the default (level 6) makes
// files a few per cent smaller in half as much time again, and deflate is
// most of the time a picture takes. Grey pictures go through writeGreyPng,
// at the same level.
constexpr int kPngCompression = 50;

// The largest image a PNG page is drawn in (16384 by 8192 pixels of grey),
// so that a page with its image stays within the memory bound of
// kMaxPageCells and this.
constexpr double kMaxPictureBytes = 128.0 * (1 << 20);

// The most characters an SVG page may have (about half of a grid page's
// cells of 40,000): Qt's SVG writer holds the whole drawing, some 8 KB a
// character, until the page ends.
constexpr std::size_t kMaxSvgGlyphs = 20'000;

[[nodiscard]] QString cannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("无法写入文件“%1”：%2")
      .arg(QDir::toNativeSeparators(path), why);
}

[[nodiscard]] QString systemError(int error) {
  if (error == EISDIR) return QStringLiteral("它是一个文件夹");
  if (error == ELOOP) return QStringLiteral("符号链接绕成了圈，没有指向文件");
  return QString::fromLocal8Bit(std::strerror(error));
}

// All of bytes to fd; 0 or the errno value.
int writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A descriptor as a device to write to, gathering small writes into large
// ones; its errors are the system's own ("No space left on device"), where
// Qt's file devices may say only "Unknown error".
class FdDevice : public QIODevice {
 public:
  explicit FdDevice(int fd) : fd_(fd) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  // Writes what is gathered; false when this or any write before failed,
  // with errorString().
  bool flushAll() {
    if (error_ == 0) error_ = writeAll(fd_, gathered_.data(), gathered_.size());
    gathered_.clear();
    if (error_ == 0) return true;
    setErrorString(systemError(error_));
    return false;
  }
  // The bytes taken so far.
  [[nodiscard]] int64_t taken() const { return taken_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    gathered_.append(data, static_cast<std::size_t>(size));
    taken_ += size;
    if (gathered_.size() >= kGathered && !flushAll()) return -1;
    return size;
  }

 private:
  static constexpr std::size_t kGathered = std::size_t{1} << 16;
  int fd_;
  int error_ = 0;
  int64_t taken_ = 0;
  std::string gathered_;
};

// The greys-only pictures (black on white, say) are drawn in 8 bits.
[[nodiscard]] bool isGrey(const QColor& c) {
  return c.red() == c.green() && c.green() == c.blue();
}

// path cut into what comes before its extension and the extension as the
// user wrote it (the format's when it has none).
void splitExtension(const QString& path, PictureFormat format, QString* base,
                    QString* suffix) {
  *base = path;
  *suffix = QStringLiteral(".") + formatExtension(format);
  if (base->endsWith(*suffix, Qt::CaseInsensitive) &&
      base->size() > suffix->size() &&
      !base->endsWith(u'/' + *suffix, Qt::CaseInsensitive)) {
    *suffix = base->right(suffix->size());
    base->chop(suffix->size());
  }
}

}  // namespace

QString withExtension(const QString& path, PictureFormat format) {
  QString base, suffix;
  splitExtension(path, format, &base, &suffix);
  return base + suffix;
}

QString seriesFileName(const QString& path, PictureFormat format, int64_t index,
                       int64_t count) {
  assert(index >= 1 && index <= count);
  QString base, suffix;
  splitExtension(path, format, &base, &suffix);
  const int digits =
      std::max(3, static_cast<int>(QString::number(count).size()));
  return base + u'-' + QString::number(index).rightJustified(digits, u'0') +
         suffix;
}

// Where pictures go.
class PageExport::Output {
 public:
  virtual ~Output() = default;
  virtual bool add(const PagePicture& picture, int64_t pageNumber) = 0;
  virtual bool finish(QStringList* files) = 0;
  virtual void cancel() = 0;
  QString error;
};

// One PDF file, or standard output.
class PageExport::PdfOutput : public Output {
 public:
  PdfOutput(const QString& path, const GlyphLookup& glyphs,
            const RenderOptions& options)
      : path_(path), glyphs_(glyphs), options_(options) {}

  bool open() {
    if (path_ != u"-") {
      file_ = std::make_unique<ReplacingFile>(
          QFile::encodeName(path_).toStdString());
      if (const int e = file_->open()) {
        error = cannotWrite(path_, systemError(e));
        return false;
      }
    }
    device_ = std::make_unique<FdDevice>(file_ ? file_->fd() : STDOUT_FILENO);
    writer_ = newWriter(device_.get());
    return true;
  }

  bool add(const PagePicture& picture, int64_t) override {
    const PagePlacement placement =
        placePicture(picture, PictureFormat::kPdf, options_);
    if (writer_->addPage(picture, placement)) return true;
    return failed(writer_->error());
  }

  bool finish(QStringList* files) override {
    if (!writer_->finish()) return failed(writer_->error());
    if (!device_->flushAll()) return failed(device_->errorString());
    if (!file_) return true;
    if (const int e = file_->commit()) return failed(systemError(e));
    files->push_back(path_);
    return true;
  }

  // What went into standard output, a device or a pipe stays there.
  void cancel() override {
    if (file_) file_->discard();
  }

 private:
  std::unique_ptr<PdfWriter> newWriter(QIODevice* device) {
    auto writer = std::make_unique<PdfWriter>(device, glyphs_, options_);
    // The book's title and author, where the style has them.
    if (!options_.book.title.empty() || !options_.book.author.empty()) {
      writer->setDocumentInfo(
          QString::fromStdString(utf8Of(options_.book.title)),
          QString::fromStdString(utf8Of(options_.book.author)));
    }
    return writer;
  }

  bool failed(const QString& why) {
    error = path_ == u"-" ? QStringLiteral("无法写入标准输出：%1").arg(why)
                          : cannotWrite(path_, why);
    cancel();
    return false;
  }

  QString path_;
  const GlyphLookup& glyphs_;
  RenderOptions options_;
  std::unique_ptr<ReplacingFile> file_;  // none for standard output
  std::unique_ptr<FdDevice> device_;
  std::unique_ptr<PdfWriter> writer_;
};

// One PNG or SVG file per page. The pictures are gathered in one unnamed
// file beside the target (nothing to leave behind, however the process
// ends) and copied into their own files at the end, once the page count
// gives the names, each put in place as a ReplacingFile.
class PageExport::SeriesOutput : public Output {
 public:
  SeriesOutput(PictureFormat format, const QString& path,
               const GlyphLookup& glyphs, const RenderOptions& options,
               bool onePageKeepsName)
      : format_(format),
        path_(path),
        onePageKeepsName_(onePageKeepsName),
        options_(options),
        painter_(glyphs, options,
                 format == PictureFormat::kSvg
                     ? PicturePainter::Glyphs::kOutlines
                     : PicturePainter::Glyphs::kRuns,
                 format == PictureFormat::kPng) {}

  ~SeriesOutput() override { cancel(); }

  bool add(const PagePicture& picture, int64_t pageNumber) override {
    if (gathered_ < 0) {
      int e = 0;
      gathered_ = openUnnamedFile(
          QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString(), &e);
      if (gathered_ < 0) return failed(path_, systemError(e));
    }
    const PagePlacement placement = placePicture(picture, format_, options_);
    FdDevice out(gathered_);
    bool written = false;
    if (format_ == PictureFormat::kPng) {
      // Encoded in memory (a PNG is small), so that the encoder never meets
      // a failing disk: libpng would print its own "Write Error" first.
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      written = writePng(picture, placement, pageNumber, &buffer);
      if (written) out.write(bytes);
    } else {
      // Streamed: the outlines of a large page come to gigabytes.
      written = writeSvg(picture, placement, &out);
    }
    if (!out.flushAll()) return failed(path_, out.errorString());
    if (!written) {
      if (error.isEmpty())
        error = cannotWrite(path_,
                            QStringLiteral("无法画出第%1页").arg(pageNumber));
      cancel();
      return false;
    }
    sizes_.push_back(out.taken());
    return true;
  }

  bool finish(QStringList* files) override {
    const auto count = static_cast<int64_t>(sizes_.size());
    QStringList names;
    if (count == 1 && onePageKeepsName_) {
      names.push_back(withExtension(path_, format_));
    } else {
      for (int64_t i = 1; i <= count; ++i)
        names.push_back(seriesFileName(path_, format_, i, count));
    }
    // Every target is checked before the first is replaced.
    for (const QString& name : names) {
      int e = 0;
      const std::string target =
          followLinks(QFile::encodeName(name).toStdString(), &e);
      struct stat st {};
      if (e == 0 && ::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
          e = EISDIR;
        } else if (!S_ISREG(st.st_mode)) {
          return failed(name, QStringLiteral("它不是普通文件"));
        } else if (::access(target.c_str(), W_OK) != 0) {
          e = errno;
        }
      }
      if (e != 0) return failed(name, systemError(e));
    }
    off_t offset = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
      ReplacingFile file(QFile::encodeName(names[i]).toStdString());
      int e = file.open();
      if (e == 0)
        e = copyOut(offset, sizes_[static_cast<std::size_t>(i)], file.fd());
      // Not flushed one by one: for hundreds of small pictures the flushes
      // would take longer than the drawing.
      if (e == 0) e = file.commit(ReplacingFile::Flush::kLeaveToTheSystem);
      if (e != 0) return failed(names[i], systemError(e));
      offset += sizes_[static_cast<std::size_t>(i)];
    }
    cancel();
    *files = names;
    return true;
  }

  void cancel() override {
    if (gathered_ >= 0) ::close(gathered_);
    gathered_ = -1;
    sizes_.clear();
  }

 private:
  bool failed(const QString& name, const QString& why) {
    error = cannotWrite(name, why);
    cancel();
    return false;
  }

  // size bytes of the gathered pictures from offset on, to fd; 0 or the
  // errno value.
  int copyOut(off_t offset, int64_t size, int fd) {
    while (size > 0) {
      const ssize_t n = ::copy_file_range(gathered_, &offset, fd, nullptr,
                                          static_cast<std::size_t>(size), 0);
      if (n > 0) {
        size -= n;
        continue;
      }
      if (n == 0) return EIO;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS &&
          errno != EOPNOTSUPP)
        return errno;
      // Where the kernel cannot copy between these files, a copy by hand.
      char block[1 << 16];
      while (size > 0) {
        const ssize_t r = ::pread(
            gathered_, block,
            static_cast<std::size_t>(std::min<int64_t>(size, sizeof block)),
            offset);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? errno : EIO;
        if (const int e = writeAll(fd, block, static_cast<std::size_t>(r)))
          return e;
        offset += r;
        size -= r;
      }
    }
    return 0;
  }

  bool writePng(const PagePicture& picture, const PagePlacement& placement,
                int64_t pageNumber, QIODevice* file) {
    const double scale = options_.dpi / 72.0;
    const double width = std::ceil(placement.paper.width() * scale);
    const double height = std::ceil(placement.paper.height() * scale);
    bool grey = isGrey(options_.paperColour);
    for (std::size_t role = 0; role < kColourRoles; ++role)
      grey =
          grey && isGrey(roleColour(options_, static_cast<ColourRole>(role)));
    // Checked in doubles: the sizes of a large page at a high resolution
    // do not fit an int.
    const bool tooLarge =
        !(width * height * (grey ? 1 : 4) <= kMaxPictureBytes);
    QImage image;
    if (!tooLarge) {
      image = QImage(QSize(static_cast<int>(width), static_cast<int>(height)),
                     grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    }
    if (image.isNull()) {
      error =
          QStringLiteral("第%1页的图片太大（%2×%3像素），请减小字号或分辨率！")
              .arg(pageNumber)
              .arg(width, 0, 'f', 0)
              .arg(height, 0, 'f', 0);
      return false;
    }
    const int dotsPerMetre =
        static_cast<int>(std::lround(options_.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(options_.paperColour);
    {
      QPainter painter(&image);
      painter_.paint(&painter, picture, placement.origin * scale,
                     placement.scale * scale);
    }
    if (grey) {
      if (writeGreyPng(image, file)) return true;
      error = cannotWrite(path_, file->errorString().isEmpty()
                                     ? QStringLiteral("zlib")
                                     : file->errorString());
      return false;
    }
    QImageWriter writer(file, "png");
    writer.setCompression(kPngCompression);
    if (writer.write(image)) return true;
    error = cannotWrite(path_, writer.errorString());
    return false;
  }

  bool writeSvg(const PagePicture& picture, const PagePlacement& placement,
                QIODevice* file) {
    QSvgGenerator svg;
    svg.setOutputDevice(file);
    svg.setResolution(72);  // one unit to the point
    svg.setSize(QSize(static_cast<int>(std::ceil(placement.paper.width())),
                      static_cast<int>(std::ceil(placement.paper.height()))));
    svg.setViewBox(QRectF(QPointF(), placement.paper));
    svg.setTitle(QStringLiteral("Calvane"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.fillRect(QRectF(QPointF(), placement.paper), options_.paperColour);
    painter_.paint(&painter, picture, placement.origin, placement.scale);
    return painter.end();
  }

  PictureFormat format_;
  QString path_;
  bool onePageKeepsName_;
  RenderOptions options_;
  PicturePainter painter_;
  int gathered_ = -1;           // the pictures so far, one after another
  std::vector<int64_t> sizes_;  // of each picture, in page order
};

PageExport::PageExport(PictureFormat format, QString path,
                       RenderOptions options, bool traditional)
    : format_(format),
      path_(std::move(path)),
      options_(std::move(options)),
      traditional_(traditional) {}

PageExport::~PageExport() {
  if (!done_) cancel();
}

bool PageExport::fail(const QString& message) {
  error_ = message;
  cancel();
  return false;
}

GlyphLookup& PageExport::glyphs() {
  if (!glyphs_) {
    glyphs_ = std::make_unique<GlyphLookup>(pageFamily(options_, traditional_),
                                            options_.punctuation);
  }
  return *glyphs_;
}

bool PageExport::open() {
  if (output_) return true;
  if (format_ == PictureFormat::kPdf) {
    auto pdf = std::make_unique<PdfOutput>(path_, glyphs(), options_);
    if (!pdf->open()) return fail(pdf->error);
    output_ = std::move(pdf);
  } else {
    output_ = std::make_unique<SeriesOutput>(format_, path_, glyphs(), options_,
                                             onePageKeepsName_);
  }
  return true;
}

std::unique_ptr<SourceStream> PageExport::sourceStream(
    PageShape shape, const BorderSet& border, TraditionalMode traditional,
    ColumnBreaks breaks, CarriedCharacters* carried, int64_t firstLine) {
  border_ = border;
  StyleRequest request;
  request.shape = shape;
  request.border = &border_;
  request.traditional = traditional;
  request.breaks = breaks;
  request.carried = carried;
  request.options = &options_;
  request.glyphs = &glyphs();
  request.firstLine = firstLine;
  return styleStream(request, *this);
}

bool PageExport::addPageText(std::string_view pageText, const GridShape& shape,
                             CarriedCharacters* carried) {
  if (!grid_) grid_ = std::make_unique<GridPictures>(glyphs(), options_);
  return takePicture(grid_->draw(pageText, shape, carried));
}

bool PageExport::addPage(const GridPage& page, CarriedCharacters* carried) {
  if (!grid_) grid_ = std::make_unique<GridPictures>(glyphs(), options_);
  return takePicture(grid_->draw(page, carried));
}

bool PageExport::takePicture(const PagePicture& picture) {
  if (!error_.isEmpty()) return false;
  assert(!done_);
  if (format_ == PictureFormat::kSvg && picture.glyphs.size() > kMaxSvgGlyphs) {
    return fail(QStringLiteral(
        "页面太大，SVG 每页最多画约两万个字，请减少竖行数或每竖行字数，"
        "或改用 PDF、PNG！"));
  }
  if (!open()) return false;
  if (!output_->add(picture, pages_ + 1)) return fail(output_->error);
  ++pages_;
  return true;
}

std::vector<char32_t> PageExport::missing() const {
  return glyphs_ ? glyphs_->missing() : std::vector<char32_t>();
}

bool PageExport::finish() {
  if (!error_.isEmpty()) return false;
  assert(!done_);
  if (pages_ == 0) {
    return fail(QString::fromUtf8(
        kNothingToDraw.data(), static_cast<qsizetype>(kNothingToDraw.size())));
  }
  if (!open()) return false;
  done_ = true;
  if (!output_->finish(&files_)) {
    error_ = output_->error;
    return false;
  }
  return true;
}

void PageExport::cancel() {
  done_ = true;
  if (output_) output_->cancel();
}

}  // namespace calvane
