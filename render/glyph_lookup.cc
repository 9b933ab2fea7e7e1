#include "render/glyph_lookup.h"

#include <QFont>
#include <QtEndian>
#include <algorithm>
#include <cassert>
#include <string>

#include "render/font_chain.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

// Punctuation and its vertical presentation form.
struct VerticalForm {
  char32_t c;
  char32_t vertical;
};
constexpr VerticalForm kVerticalForms[] = {
    {U'\u3002', U'\uFE12'},  // 。
    {U'\uFF0C', U'\uFE10'},  // ，
    {U'\u3001', U'\uFE11'},  // 、
    {U'\uFF1A', U'\uFE13'},  // ：
    {U'\uFF1B', U'\uFE14'},  // ；
    {U'\uFF01', U'\uFE15'},  // ！
    {U'\uFF1F', U'\uFE16'},  // ？
};

// Where punctuation's ink is centred in the upper-right convention, from the
// cell's centre in ems: the middle of the em square's upper right quarter.
constexpr double kCornerX = 0.25;
constexpr double kCornerY = -0.25;

// Distance of the baseline below the centre of the em square, in ems: from
// the OS/2 table's typographic ascender and descender, which CJK fonts set
// to the em square (880 and -120 in Noto CJK), else from the font's ascent
// and descent.
[[nodiscard]] double baselineBelowCentre(const QRawFont& font) {
  const QByteArray os2 = font.fontTable("OS/2");
  if (os2.size() >= 72) {
    const auto* p = reinterpret_cast<const uchar*>(os2.constData());
    const qint16 ascender = qFromBigEndian<qint16>(p + 68);
    const qint16 descender = qFromBigEndian<qint16>(p + 70);
    if (ascender > 0 && ascender - descender > 0) {
      return (ascender + descender) / 2.0 / font.unitsPerEm();
    }
  }
  return (font.ascent() - font.descent()) / 2 / font.pixelSize();
}

[[nodiscard]] QRawFont rawFont(const QString& family) {
  QFont font(family);
  font.setPixelSize(static_cast<int>(GlyphLookup::kUnitsPerEm));
  font.setHintingPreference(QFont::PreferNoHinting);
  return QRawFont::fromFont(font);
}

}  // namespace

char32_t gbkCharacter(uint16_t code, uint8_t width) {
  std::string bytes;
  if (width == 2) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  const QList<uint> ucs4 = QString::fromStdString(gbkToUtf8(bytes)).toUcs4();
  return ucs4.isEmpty() ? U'\uFFFD' : static_cast<char32_t>(ucs4.front());
}

bool isBlankCharacter(char32_t c) {
  return c <= 0x20 || c == 0x7F || c == U'\u3000';
}

struct GlyphLookup::Face {
  QRawFont raw;
  double baseline = 0;  // below the em square's centre, in ems
};

GlyphLookup::GlyphLookup(const QString& family, Punctuation punctuation)
    : GlyphLookup(QStringList{family} + fallbackFamilies(family), punctuation) {
}

GlyphLookup::GlyphLookup(const QStringList& families, Punctuation punctuation)
    : punctuation_(punctuation), pending_(families) {
  assert(!families.isEmpty());
  Face primary;
  primary.raw = rawFont(pending_.takeFirst());
  primary.baseline = baselineBelowCentre(primary.raw);
  fonts_.push_back(std::move(primary));
  chain_.push_back(0);
}

GlyphLookup::~GlyphLookup() = default;

int GlyphLookup::fontCount() const { return static_cast<int>(fonts_.size()); }

const QRawFont& GlyphLookup::font(int i) const {
  assert(i >= 0 && i < fontCount());
  return fonts_[static_cast<std::size_t>(i)].raw;
}

int GlyphLookup::load(const QString& family) {
  Face face;
  face.raw = rawFont(family);
  if (!face.raw.isValid()) return -1;
  face.baseline = baselineBelowCentre(face.raw);
  fonts_.push_back(std::move(face));
  return static_cast<int>(fonts_.size()) - 1;
}

void GlyphLookup::setRoleFamily(FontRole role, const QString& family) {
  const auto r = static_cast<std::size_t>(role);
  roleFont_[r] = -1;
  if (family.isEmpty() || role == FontRole::kBody) return;
  // A family the body's chain has loaded already is shared.
  for (const int f : chain_) {
    if (fonts_[static_cast<std::size_t>(f)].raw.familyName().compare(
            family, Qt::CaseInsensitive) == 0) {
      roleFont_[r] = f;
      return;
    }
  }
  roleFont_[r] = load(family);
}

int GlyphLookup::fontFor(char32_t c, FontRole role) {
  const int own = roleFont_[static_cast<std::size_t>(role)];
  if (own >= 0 && fonts_[static_cast<std::size_t>(own)].raw.supportsCharacter(
                      static_cast<uint>(c)))
    return own;
  for (std::size_t i = 0;; ++i) {
    while (i == chain_.size()) {
      // Loaded only when a character needs them.
      if (pending_.isEmpty()) return -1;
      const int f = load(pending_.takeFirst());
      if (f >= 0) chain_.push_back(f);
    }
    const int f = chain_[i];
    if (fonts_[static_cast<std::size_t>(f)].raw.supportsCharacter(
            static_cast<uint>(c)))
      return f;
  }
}

const GlyphPlace& GlyphLookup::place(char32_t c, FontRole role) {
  const uint64_t key = uint64_t{static_cast<uint8_t>(role)} << 32 | c;
  auto it = places_.find(key);
  if (it == places_.end()) it = places_.emplace(key, lookUp(c, role)).first;
  return it->second;
}

GlyphPlace GlyphLookup::lookUp(char32_t c, FontRole role) {
  GlyphPlace p;
  if (isBlankCharacter(c)) {
    p.blank = true;
    return p;
  }
  const VerticalForm* punctuation = nullptr;
  for (const VerticalForm& form : kVerticalForms) {
    if (form.c == c) punctuation = &form;
  }
  char32_t shown = c;
  int font = -1;
  if (punctuation != nullptr) {
    font = fontFor(punctuation->vertical, role);
    if (font >= 0) shown = punctuation->vertical;
  }
  if (font < 0) font = fontFor(c, role);
  if (font < 0) {
    p.missing = true;
    // Named once, whatever roles looked for it.
    if (std::find(missing_.begin(), missing_.end(), c) == missing_.end())
      missing_.push_back(c);
    return p;
  }
  p.font = static_cast<uint16_t>(font);
  const Face& face = fonts_[p.font];
  const QList<quint32> glyphs =
      face.raw.glyphIndexesForString(QString::fromUcs4(&shown, 1));
  p.glyph = glyphs.isEmpty() ? 0 : glyphs.front();
  const QList<QPointF> advances = face.raw.advancesForGlyphIndexes({p.glyph});
  const double advance =
      advances.isEmpty() ? kUnitsPerEm : advances.front().x();
  p.dx = -advance / 2 / kUnitsPerEm;
  p.dy = face.baseline;
  if (punctuation == nullptr) return p;

  // Punctuation stands by its ink, wherever its glyph puts it.
  p.punctuation = true;
  const QRectF box = face.raw.boundingRect(p.glyph);
  const QRectF ink(p.dx + box.left() / kUnitsPerEm,
                   p.dy + box.top() / kUnitsPerEm, box.width() / kUnitsPerEm,
                   box.height() / kUnitsPerEm);
  QPointF shift;
  if (punctuation_ == Punctuation::kCentre) {
    shift = -ink.center();
  } else if (shown == c || ink.center().x() <= 0 || ink.center().y() >= 0) {
    // No vertical form, or one not drawn in the upper right: put it there,
    // inside the em square.
    shift = QPointF(kCornerX, kCornerY) - ink.center();
    shift.rx() = std::min(shift.x(), 0.5 - ink.right());
    shift.ry() = std::max(shift.y(), -0.5 - ink.top());
  }
  p.dx += shift.x();
  p.dy += shift.y();
  return p;
}

}  // namespace calvane
