#include "render/page_export.h"

#include <stdio.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/page_placement.h"
#include "render/pdf_writer.h"
#include "render/picture_painter.h"

namespace calvane {
namespace {

// Qt's PNG compression, 0..100 for zlib's levels 0..9: 50 is level 4, the
// last of the fast levels; the default (level 6) makes files a few per cent
// smaller in half as much time again, and deflate is most of the time a
// picture takes.
constexpr int kPngCompression = 50;

[[nodiscard]] QString cannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("无法写入文件“%1”：%2")
      .arg(QDir::toNativeSeparators(path), why);
}

[[nodiscard]] QString systemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

[[nodiscard]] Paper paperFor(PictureFormat format,
                             const RenderOptions& options) {
  return options.paper.value_or(format == PictureFormat::kPdf ? Paper::kA4
                                                              : Paper::kFit);
}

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

namespace {

// Whether path names something that exists and is neither a regular file
// nor a folder (a device, a named pipe, a socket), after symbolic links.
bool isStream(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
         !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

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
  PdfOutput(const QString& path, const PageComposer& composer,
            const RenderOptions& options)
      : path_(path),
        composer_(composer),
        options_(options),
        paper_(paperFor(PictureFormat::kPdf, options)) {}

  bool open() {
    if (path_ == u"-") {
      if (!stdout_.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error =
            QStringLiteral("无法写入标准输出：%1").arg(stdout_.errorString());
        return false;
      }
      writer_ = std::make_unique<PdfWriter>(&stdout_, composer_, options_);
      return true;
    }
    file_.setFileName(path_);
    if (QFileInfo(path_).isDir()) {
      error = cannotWrite(path_, QStringLiteral("它是一个文件夹"));
      return false;
    }
    if (isStream(path_)) {
      // Written as standard output is: replacing a device or a pipe would
      // put a plain file in the place of /dev/null or of a pipe another
      // program reads.
      direct_.setFileName(path_);
      if (!direct_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = cannotWrite(path_, direct_.errorString());
        return false;
      }
      writer_ = std::make_unique<PdfWriter>(&direct_, composer_, options_);
      return true;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
      error = cannotWrite(path_, file_.errorString());
      return false;
    }
    writer_ = std::make_unique<PdfWriter>(&file_, composer_, options_);
    return true;
  }

  bool add(const PagePicture& picture, int64_t) override {
    const PagePlacement placement =
        placePage(QSizeF(picture.width, picture.height), composer_.cellSize(),
                  paper_, options_.landscape);
    if (writer_->addPage(picture, placement)) return true;
    return failed(writer_->error());
  }

  bool finish(QStringList* files) override {
    if (!writer_->finish()) return failed(writer_->error());
    if (path_ == u"-") {
      if (!stdout_.flush()) return failed(stdout_.errorString());
      return true;
    }
    if (direct_.isOpen()) {
      if (!direct_.flush()) return failed(direct_.errorString());
      direct_.close();
      files->push_back(path_);
      return true;
    }
    if (!file_.commit()) return failed(file_.errorString());
    files->push_back(path_);
    return true;
  }

  void cancel() override {
    if (direct_.isOpen()) {
      direct_.close();  // what went into the stream stays there
    } else if (path_ != u"-") {
      file_.cancelWriting();
    }
  }

 private:
  bool failed(const QString& why) {
    error = path_ == u"-" ? QStringLiteral("无法写入标准输出：%1").arg(why)
                          : cannotWrite(path_, why);
    cancel();
    return false;
  }

  QString path_;
  const PageComposer& composer_;
  RenderOptions options_;
  Paper paper_;
  QSaveFile file_;
  QFile stdout_;
  QFile direct_;  // a device, pipe or socket at the path
  std::unique_ptr<PdfWriter> writer_;
};

// One PNG or SVG file per page, each first written to a temporary file of
// its own and renamed into place at the end.
class PageExport::SeriesOutput : public Output {
 public:
  SeriesOutput(PictureFormat format, const QString& path,
               const PageComposer& composer, const RenderOptions& options,
               bool onePageKeepsName)
      : format_(format),
        path_(path),
        onePageKeepsName_(onePageKeepsName),
        composer_(composer),
        options_(options),
        paper_(paperFor(format, options)),
        painter_(composer, options,
                 format == PictureFormat::kSvg
                     ? PicturePainter::Glyphs::kOutlines
                     : PicturePainter::Glyphs::kRuns,
                 format == PictureFormat::kPng) {
    const QFileInfo info(path);
    folder_ = info.absolutePath();
    stem_ = QStringLiteral(".") + info.fileName() + QStringLiteral(".calvane-");
  }

  ~SeriesOutput() override { cancel(); }

  bool add(const PagePicture& picture, int64_t pageNumber) override {
    QFile file;
    if (!openTemporary(&file)) return false;
    temporaries_.push_back(file.fileName());
    const PagePlacement placement =
        placePage(QSizeF(picture.width, picture.height), composer_.cellSize(),
                  paper_, options_.landscape);
    const bool written = format_ == PictureFormat::kPng
                             ? writePng(picture, placement, pageNumber, &file)
                             : writeSvg(picture, placement, &file);
    if (written && file.error() == QFileDevice::NoError) {
      file.close();
      if (file.error() == QFileDevice::NoError) return true;
    }
    if (error.isEmpty()) error = cannotWrite(path_, file.errorString());
    cancel();
    return false;
  }

  bool finish(QStringList* files) override {
    const auto count = static_cast<int64_t>(temporaries_.size());
    QStringList names;
    if (count == 1 && onePageKeepsName_) {
      names.push_back(withExtension(path_, format_));
    } else {
      for (int64_t i = 1; i <= count; ++i)
        names.push_back(seriesFileName(path_, format_, i, count));
    }
    // Every target is checked before the first is replaced.
    for (const QString& name : names) {
      const QFileInfo target(name);
      if (!target.exists()) continue;
      if (target.isDir()) {
        error = cannotWrite(name, QStringLiteral("它是一个文件夹"));
        cancel();
        return false;
      }
      if (isStream(name)) {
        error = cannotWrite(name, QStringLiteral("它不是普通文件"));
        cancel();
        return false;
      }
      if (!target.isWritable()) {
        error = cannotWrite(name, systemError(EACCES));
        cancel();
        return false;
      }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
      const QString& temporary = temporaries_[static_cast<std::size_t>(i)];
      // A symbolic link keeps pointing where it did: its target is replaced.
      const QFileInfo target(names[i]);
      const QString into = target.isSymLink() && target.exists()
                               ? target.canonicalFilePath()
                               : names[i];
      if (target.exists())
        QFile::setPermissions(temporary, QFile::permissions(into));
      if (::rename(QFile::encodeName(temporary).constData(),
                   QFile::encodeName(into).constData()) != 0) {
        error = cannotWrite(names[i], systemError(errno));
        temporaries_.erase(temporaries_.begin(), temporaries_.begin() + i);
        cancel();
        return false;
      }
    }
    temporaries_.clear();
    *files = names;
    return true;
  }

  void cancel() override {
    for (const QString& temporary : temporaries_) QFile::remove(temporary);
    temporaries_.clear();
  }

 private:
  bool openTemporary(QFile* file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QString suffix =
          QString::number(QRandomGenerator::global()->generate(), 36);
      file->setFileName(folder_ + u'/' + stem_ + suffix);
      if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
      if (file->error() != QFileDevice::OpenError ||
          !QFileInfo::exists(file->fileName()))
        break;
    }
    error = cannotWrite(path_, file->errorString());
    cancel();
    return false;
  }

  bool writePng(const PagePicture& picture, const PagePlacement& placement,
                int64_t pageNumber, QFile* file) {
    const double scale = options_.dpi / 72.0;
    const QSize size(
        static_cast<int>(std::ceil(placement.paper.width() * scale)),
        static_cast<int>(std::ceil(placement.paper.height() * scale)));
    const bool grey = isGrey(options_.textColour) &&
                      isGrey(options_.frameColour) &&
                      isGrey(options_.paperColour);
    QImage image(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) {
      error =
          QStringLiteral("第%1页的图片太大（%2×%3像素），请减小字号或分辨率！")
              .arg(pageNumber)
              .arg(size.width())
              .arg(size.height());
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
    QImageWriter writer(file, "png");
    writer.setCompression(kPngCompression);
    if (writer.write(image)) return true;
    error = cannotWrite(path_, writer.errorString());
    return false;
  }

  bool writeSvg(const PagePicture& picture, const PagePlacement& placement,
                QFile* file) {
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
  QString folder_;
  QString stem_;
  const PageComposer& composer_;
  RenderOptions options_;
  Paper paper_;
  PicturePainter painter_;
  std::vector<QString> temporaries_;  // in page order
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

bool PageExport::open() {
  if (output_) return true;
  composer_ =
      std::make_unique<PageComposer>(pageFamily(options_, traditional_),
                                     options_.fontSize, options_.punctuation);
  if (format_ == PictureFormat::kPdf) {
    auto pdf = std::make_unique<PdfOutput>(path_, *composer_, options_);
    if (!pdf->open()) return fail(pdf->error);
    output_ = std::move(pdf);
  } else {
    output_ = std::make_unique<SeriesOutput>(format_, path_, *composer_,
                                             options_, onePageKeepsName_);
  }
  return true;
}

bool PageExport::addPageText(std::string_view pageText,
                             const GridShape& shape) {
  readGridPage(pageText, shape, &grid_);
  return addPage(grid_);
}

bool PageExport::addPage(const GridPage& page) {
  if (!error_.isEmpty()) return false;
  assert(!done_);
  if (!open()) return false;
  composer_->compose(page, &picture_);
  if (!output_->add(picture_, pages_ + 1)) return fail(output_->error);
  ++pages_;
  return true;
}

bool PageExport::finish() {
  if (!error_.isEmpty()) return false;
  assert(!done_);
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
