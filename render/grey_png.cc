/*
 * Writes an 8-bit grey QImage as a PNG using zlib. Signature, IHDR and pHYs are built in memory
 * first. Each row then goes behind the "up" filter byte as its difference from the row above, and
 * all rows are deflated into one buffer. Only when the stream ends are IDAT and IEND added and
 * both parts written.
 */
#include "render/grey_png.h"

#include <zlib.h>

#include <QByteArray>
#include <cassert>
#include <cstring>

namespace calvane {
namespace {

constexpr int kLevel = 4;

// Big-endian, as every PNG integer is: 0x0102 goes out as 00 00 01 02.
void appendUint32(QByteArray* out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out->append(bytes, 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(QByteArray* out, const char type[4], const QByteArray& data) {
  appendUint32(out, static_cast<uint32_t>(data.size()));
  const qsizetype start = out->size();
  out->append(type, 4);
  out->append(data);
  // PNG's CRC covers type and data, not the length, so it starts after the length.
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(out->constData() + start),
            static_cast<uInt>(out->size() - start));
  appendUint32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool writeGreyPng(const QImage& image, QIODevice* out) {
  assert(image.format() == QImage::Format_Grayscale8 && !image.isNull());
  assert(out != nullptr && out->isWritable());
  const int width = image.width();
  const int height = image.height();

  QByteArray head("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  appendUint32(&ihdr, static_cast<uint32_t>(width));
  appendUint32(&ihdr, static_cast<uint32_t>(height));
  ihdr.append("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, none, none
  appendChunk(&head, "IHDR", ihdr);
  QByteArray phys;
  appendUint32(&phys, static_cast<uint32_t>(image.dotsPerMeterX()));
  appendUint32(&phys, static_cast<uint32_t>(image.dotsPerMeterY()));
  phys.append('\x01');  // metres
  appendChunk(&head, "pHYs", phys);

  // Every row behind its filter byte (0: none), deflated as one stream.
  z_stream z{};
  if (deflateInit(&z, kLevel) != Z_OK) return false;
  // One filter byte plus width pixels per row: 50 rows of 100 give 5050, and deflateBound makes
  // idat large enough for the whole stream.
  const uLong rawSize = static_cast<uLong>(height) * (1 + width);
  QByteArray idat(static_cast<qsizetype>(deflateBound(&z, rawSize)),
                  Qt::Uninitialized);
  z.next_out = reinterpret_cast<Bytef*>(idat.data());
  z.avail_out = static_cast<uInt>(idat.size());
  // The first byte stays 2; the rest is rewritten for every row.
  QByteArray row(1 + width, '\2');  // filter 2: up
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    const uchar* line = image.constScanLine(y);
    auto* filtered = reinterpret_cast<uchar*>(row.data()) + 1;
    if (y == 0) {
      std::memcpy(filtered, line, static_cast<std::size_t>(width));
    } else {
      const uchar* above = image.constScanLine(y - 1);
      // Wraps modulo 256, so a row equal to the one above becomes all zeros.
      for (int x = 0; x < width; ++x)
        filtered[x] = static_cast<uchar>(line[x] - above[x]);
    }
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    // With the whole output fitting, each row must return Z_OK, and the last, under Z_FINISH,
    // Z_STREAM_END.
    ok = deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH) ==
         (y + 1 == height ? Z_STREAM_END : Z_OK);
  }
  idat.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  if (!ok) return false;

  QByteArray tail;
  appendChunk(&tail, "IDAT", idat);
  appendChunk(&tail, "IEND", QByteArray());
  return out->write(head) == head.size() && out->write(tail) == tail.size();
}

}  // namespace calvane
