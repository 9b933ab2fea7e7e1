#include "render/eight_bit_png.h"

#include <libdeflate.h>

#include <cassert>
#include <cstring>

namespace calvane {
namespace {

// libdeflate's level 5: a leaf's file as small as zlib's level 6 made it,
// in less time than zlib's level 1 takes; the levels above gain a per cent
// for half as much time again.
constexpr int kLevel = 5;

void appendUint32(std::string* out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out->append(bytes, 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::string* out, const char type[4], const void* data,
                 std::size_t size) {
  appendUint32(out, static_cast<uint32_t>(size));
  const std::size_t start = out->size();
  out->append(type, 4);
  out->append(static_cast<const char*>(data), size);
  appendUint32(out, libdeflate_crc32(0, out->data() + start, size + 4));
}

// PNG's "up" filter of a row: each byte less the one above it, sixteen at
// a time (the optimiser does not vectorise the plain loop at -O2).
void upFilter(const uchar* line, const uchar* above, std::size_t width,
              unsigned char* out) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  std::size_t x = 0;
  for (; x + 16 <= width; x += 16) {
    Bytes a, b;
    std::memcpy(&a, line + x, 16);
    std::memcpy(&b, above + x, 16);
    const Bytes d = a - b;
    std::memcpy(out + x, &d, 16);
  }
  for (; x < width; ++x)
    out[x] = static_cast<unsigned char>(line[x] - above[x]);
}

}  // namespace

EightBitPng::EightBitPng() : compressor_(libdeflate_alloc_compressor(kLevel)) {}

EightBitPng::~EightBitPng() { libdeflate_free_compressor(compressor_); }

void EightBitPng::encode(const QImage& image, std::span<const QRgb> palette,
                         std::string* file) {
  assert(image.format() == QImage::Format_Grayscale8 && !image.isNull());
  assert(palette.size() <= 256);
  const auto width = static_cast<std::size_t>(image.width());
  const auto height = static_cast<std::size_t>(image.height());

  file->append("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  appendUint32(&ihdr, static_cast<uint32_t>(width));
  appendUint32(&ihdr, static_cast<uint32_t>(height));
  // 8 bits, grey (0) or palette (3), deflate, adaptive filters, no interlace.
  ihdr += '\x08';
  ihdr += palette.empty() ? '\x00' : '\x03';
  ihdr.append("\x00\x00\x00", 3);
  appendChunk(file, "IHDR", ihdr.data(), ihdr.size());
  if (!palette.empty()) {
    std::string plte;
    for (const QRgb c : palette) {
      plte += static_cast<char>(qRed(c));
      plte += static_cast<char>(qGreen(c));
      plte += static_cast<char>(qBlue(c));
    }
    appendChunk(file, "PLTE", plte.data(), plte.size());
  }
  std::string phys;
  appendUint32(&phys, static_cast<uint32_t>(image.dotsPerMeterX()));
  appendUint32(&phys, static_cast<uint32_t>(image.dotsPerMeterY()));
  phys += '\x01';  // metres
  appendChunk(file, "pHYs", phys.data(), phys.size());

  // Every row behind its filter byte, 2 ("up": each byte less the one
  // above it), the first as it stands.
  filtered_.resize(height * (1 + width));
  unsigned char* row = filtered_.data();
  for (std::size_t y = 0; y < height; ++y, row += 1 + width) {
    const uchar* line = image.constScanLine(static_cast<int>(y));
    row[0] = 2;
    if (y == 0) {
      std::memcpy(row + 1, line, width);
    } else {
      upFilter(line, image.constScanLine(static_cast<int>(y - 1)), width,
               row + 1);
    }
  }
  deflated_.resize(
      libdeflate_zlib_compress_bound(compressor_, filtered_.size()));
  const std::size_t deflated =
      libdeflate_zlib_compress(compressor_, filtered_.data(), filtered_.size(),
                               deflated_.data(), deflated_.size());
  assert(deflated > 0);  // the bound always holds it
  appendChunk(file, "IDAT", deflated_.data(), deflated);
  appendChunk(file, "IEND", nullptr, 0);
}

bool writeGreyPng(const QImage& image, QIODevice* out) {
  assert(out != nullptr && out->isWritable());
  std::string file;
  EightBitPng().encode(image, {}, &file);
  return out->write(file.data(), static_cast<qint64>(file.size())) ==
         static_cast<qint64>(file.size());
}

}  // namespace calvane
