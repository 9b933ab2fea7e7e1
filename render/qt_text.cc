/*
 * Converts between Qt's UTF-16 strings and the program's GBK, UTF-8 and carried texts. The
 * conversions into GBK all go through UTF-8 and utf8ToGbk, which returns the text together with
 * the count of replaced characters. The functions that carry characters or normalise line breaks
 * first run their own pass over the QString and then hand the result to the same encoder.
 */
#include "render/qt_text.h"

#include <QByteArray>
#include <QSet>

#include "text/display_width.h"
#include "text/gbk_codec.h"

namespace calvane {

QString toQString(std::string_view gbk) {
  // The buffer gets one UTF-16 unit per GBK byte, left uninitialised, and is then cut to the count
  // that gbkToUtf16Into returns.
  QString text(static_cast<qsizetype>(gbk.size()), Qt::Uninitialized);
  text.resize(static_cast<qsizetype>(
      gbkToUtf16Into(gbk, reinterpret_cast<char16_t*>(text.data()))));
  return text;
}

QString toQString(std::u8string_view utf8) {
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()),
                           static_cast<qsizetype>(utf8.size()));
}

QString toQString(const CarriedText& text) {
  return QString::fromStdString(utf8Of(text));
}

CarriedText carriedFromQString(const QString& s) {
  return carriedText(s.toStdString());
}

std::u8string toU8String(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  return std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                       static_cast<std::size_t>(utf8.size()));
}

QtToGbk fromQString(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  EncodeResult r = utf8ToGbk(std::string_view(utf8.constData(), utf8.size()));
  return {std::move(r.text), r.replaced};
}

QtToGbk fromQStringWithCrLf(const QString& s) {
  return fromQString(withCrLf(s));
}

QtToGbk fromQStringCarrying(const QString& s, CarriedCharacters& carried) {
  // A lone surrogate is no character: it becomes "〓" and is counted, as
  // fromQString makes it (Qt's UTF-8 would make it a character, U+FFFD).
  QString text = withCrLf(s);
  int64_t lone = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() &&
        text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      text[i] = QChar(u'\u3013');
      ++lone;
    }
  }
  const QByteArray utf8 = text.toUtf8();
  EncodeResult r =
      utf8ToGbk(std::string_view(utf8.constData(), utf8.size()), carried);
  // The total counts both the characters the encoder replaced and the lone surrogates replaced
  // above.
  return {std::move(r.text), r.replaced + lone};
}

QtToGbk pageTextFromQString(const QString& s, CarriedCharacters& carried) {
  QString cells;
  cells.reserve(s.size());
  // Walks one code point at a time, so a pair is copied whole. After a character that GBK cannot
  // hold and that shows half-width, one following space is dropped: "X Y" with such an X becomes
  // "XY".
  for (qsizetype i = 0; i < s.size();) {
    const bool pair =
        s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
    const char32_t c =
        pair ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
    cells.append(s.mid(i, pair ? 2 : 1));
    i += pair ? 2 : 1;
    if (i < s.size() && s[i] == u' ' && !gbkHolds(c) && showsHalfWidth(c)) ++i;
  }
  return fromQStringCarrying(cells, carried);
}

QString withCrLf(const QString& s) {
  QString normalised;
  normalised.reserve(s.size() + s.size() / 16);
  // A CR LF pair is consumed as one break. A lone CR, an LF and the two Unicode separators each
  // become CR LF, so "a\r\nb\rc" gives "a\r\nb\r\nc".
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'\r') {
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      normalised += u"\r\n";
    } else if (c == u'\n' || c == QChar::ParagraphSeparator ||
               c == QChar::LineSeparator) {
      normalised += u"\r\n";
    } else {
      normalised += c;
    }
  }
  return normalised;
}

QStringList unencodableCharacters(const QString& s, int most) {
  QStringList found;
  QSet<char32_t> seen;
  // The loop stops as soon as most characters are found, so a most of zero or less returns an
  // empty list.
  for (qsizetype i = 0; i < s.size() && found.size() < most;) {
    const qsizetype n =
        s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()
            ? 2
            : 1;
    const QString character = s.mid(i, n);
    i += n;
    const char32_t code =
        n == 2 ? QChar::surrogateToUcs4(character[0], character[1])
               : character[0].unicode();
    // ASCII from 0x01 is skipped without encoding. U+0000 and every other code point are tried
    // once each, and the seen set keeps a repeated character from being listed twice.
    if ((code >= 0x01 && code < 0x80) || seen.contains(code)) continue;
    seen.insert(code);
    // Encoding the character on its own shows whether GBK can hold it.
    if (fromQString(character).replaced > 0) found << character;
  }
  return found;
}

int gbkByteLength(const QString& s) {
  return static_cast<int>(fromQString(s).text.size());
}

}  // namespace calvane
