#include "ui/conversion_runner.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_writer.h"
#include "convert/pages/utf8_pages.h"
#include "text/gbk_codec.h"

namespace calvane {

namespace {

// The source text goes into the conversion this much at a time; between
// blocks the worker checks whether it is still wanted.
constexpr std::size_t kBlockBytes = 64 * 1024;

// Progress is told at most this often, in whole percent.
constexpr int kProgressStep = 1;

// Pages of page text (every line ending in "\r\n", linesPerPage lines a
// page) as the view takes them: every line but a page's last ends in
// U+2028, a page's last in "\n".
QString linesForView(QString text, int64_t linesPerPage) {
  auto* const begin = reinterpret_cast<char16_t*>(text.data());
  char16_t* const end = begin + text.size();
  char16_t* out = begin;
  int64_t line = 0;
  for (const char16_t* in = begin; in < end; ++in) {
    if (*in == u'\r' && in + 1 < end && in[1] == u'\n') {
      ++in;
      *out++ = ++line % linesPerPage == 0 ? u'\n' : u'\u2028';
    } else {
      *out++ = *in;
    }
  }
  text.truncate(out - begin);
  return text;
}

// The same for pages of GBK page text.
QString pagesForView(std::string_view pages, int64_t linesPerPage) {
  QString text(static_cast<qsizetype>(pages.size()), Qt::Uninitialized);
  text.resize(static_cast<qsizetype>(
      gbkToUtf16Into(pages, reinterpret_cast<char16_t*>(text.data()))));
  return linesForView(std::move(text), linesPerPage);
}

// The same for pages that hold stand-ins: through their UTF-8, which takes
// the characters behind them off carried.
QString pagesForView(std::string_view pages, int64_t count,
                     int64_t linesPerPage, Utf8Pages& utf8,
                     CarriedCharacters& carried) {
  std::string bytes(utf8.capacityFor(count), '\0');
  bytes.resize(utf8.encode(pages, count, bytes.data(), &carried));
  return linesForView(QString::fromStdString(bytes), linesPerPage);
}

}  // namespace

ConversionRunner::ConversionRunner(std::function<void()> beforeEachBlock,
                                   QObject* parent)
    : QObject(parent),
      beforeEachBlock_(std::move(beforeEachBlock)),
      worker_([this](Request& request, const std::atomic<bool>&) {
        // A newer request changes wanted_, which the conversion checks
        // between blocks.
        runConversion(request);
      }) {}

ConversionRunner::~ConversionRunner() { wanted_ = 0; }

void ConversionRunner::convert(Request request) {
  Q_ASSERT(request.id != 0);
  wanted_ = request.id;  // the running conversion stops at its next check
  worker_.post(std::move(request));
}

void ConversionRunner::cancel() {
  wanted_ = 0;
  worker_.cancel();
}

void ConversionRunner::runConversion(const Request& request) {
  // Hands each batch of pages to the owner's thread as text, the very first
  // page on its own; stops as soon as the conversion is no longer wanted.
  class Sink : public PageSink {
   public:
    Sink(ConversionRunner& runner, const Request& request,
         CarriedCharacters& carried)
        : runner_(runner),
          id_(request.id),
          linesPerPage_(int64_t{request.shape.charsPerColumn} + 2),
          carried_(carried),
          utf8_(request.shape, request.border) {}

    bool takePages(std::string_view pages, int64_t count) override {
      if (!runner_.wanted(id_)) return false;
      if (first_ && count > 1) {
        const std::size_t page = pages.size() / static_cast<std::size_t>(count);
        send(pages.substr(0, page), 1);
        pages.remove_prefix(page);
        --count;
      }
      first_ = false;
      send(pages, count);
      return runner_.wanted(id_);
    }

   private:
    void send(std::string_view pages, int64_t count) {
      emit runner_.pagesReady(
          id_,
          carried_.empty()
              ? pagesForView(pages, linesPerPage_)
              : pagesForView(pages, count, linesPerPage_, utf8_, carried_),
          count);
    }

    ConversionRunner& runner_;
    const quint64 id_;
    const int64_t linesPerPage_;
    CarriedCharacters& carried_;
    Utf8Pages utf8_;
    bool first_ = true;
  };

  const quint64 id = request.id;
  CarriedCharacters carried = request.carried;
  Sink sink(*this, request, carried);
  ConversionStream stream(request.shape, request.border, request.traditional,
                          sink, request.breaks);
  const std::string_view source = request.source;
  int told = 0;
  for (std::size_t at = 0; at < source.size(); at += kBlockBytes) {
    if (beforeEachBlock_) beforeEachBlock_();
    if (!wanted(id) || !stream.feed(source.substr(at, kBlockBytes))) return;
    const int percent = static_cast<int>(
        100 * std::min(source.size(), at + kBlockBytes) / source.size());
    if (percent >= told + kProgressStep) {
      told = percent;
      emit progressed(id, percent);
    }
  }
  if (!wanted(id) || !stream.finish()) return;
  emit finished(id);
}

}  // namespace calvane
