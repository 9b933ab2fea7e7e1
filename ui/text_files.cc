/*
 * Reads a whole file with QFile and passes its bytes to decodeTextFile, mapping each failure to an
 * OpenProblem. encodingName gives a short name for an encoding. writePagesFile encodes the pages
 * as UTF-8, GB18030 or GBK with CR LF line ends, then writes through QSaveFile, which replaces the
 * target only on commit.
 */
#include "ui/text_files.h"

#include <QFile>
#include <QSaveFile>
#include <optional>
#include <string_view>

#include "render/qt_text.h"
#include "text/gb18030.h"

namespace calvane {

std::variant<OpenedText, OpenProblem> readTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return OpenProblem::kCannotRead;
  const QByteArray bytes = file.readAll();
  // readAll itself reports no failure, so a read error partway through is caught here.
  if (file.error() != QFileDevice::NoError) return OpenProblem::kCannotRead;
  std::optional<DecodedText> decoded = decodeTextFile(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!decoded) return OpenProblem::kNotText;
  return OpenedText{QString::fromStdString(decoded->utf8), decoded->encoding};
}

QString encodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return QStringLiteral("UTF-8");
    case TextEncoding::kUtf16LE:
    case TextEncoding::kUtf16BE:
      // Both UTF-16 byte orders share one name.
      return QStringLiteral("UTF-16");
    case TextEncoding::kGbk:
      return QStringLiteral("GBK");
    case TextEncoding::kGb18030:
      return QStringLiteral("GB18030");
  }
  // Reached only for a value outside the listed enumerators, which gets an empty name.
  return QString();
}

SaveOutcome writePagesFile(const QString& path, const QString& pages,
                           PagesEncoding encoding) {
  SaveOutcome outcome;
  QByteArray bytes;
  if (encoding == PagesEncoding::kGbk) {
    QtToGbk gbk = fromQStringWithCrLf(pages);
    outcome.replaced = gbk.replaced;
    bytes = QByteArray::fromStdString(std::move(gbk.text).release());
  } else if (encoding == PagesEncoding::kGb18030) {
    const QList<uint> characters = withCrLf(pages).toUcs4();
    // Four bytes per code point is GB18030's longest sequence. For "A" plus one two-byte
    // character, 8 bytes are reserved and 3 are kept by the truncate below.
    bytes.resize(characters.size() * 4);
    char* o = bytes.data();
    // A lone surrogate, which Qt's UCS-4 leaves as it is, is no character.
    for (const uint c : characters)
      o = writeGb18030(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c, o);
    bytes.truncate(o - bytes.data());
  } else {
    bytes = withCrLf(pages).toUtf8();
  }
  QSaveFile file(path);
  // The && chain commits only after a full write. Without commit, QSaveFile discards its temporary
  // file and the target stays as it was.
  outcome.saved = file.open(QIODevice::WriteOnly) &&
                  file.write(bytes) == bytes.size() && file.commit();
  return outcome;
}

}  // namespace calvane
