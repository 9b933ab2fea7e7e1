// Builds convert/traditional/word_tables.cc, the dictionaries of the word-aware
// simplified-to-traditional conversion, from OpenCC's dictionary files (one
// line per key: the key, a TAB, then its values separated by spaces, the
// usual one first; "#" starts a comment line) and the project's own GBK
// codec.
//
//   gen_word_tables OPENCC_DICTIONARY_FOLDER convert/traditional/word_tables.cc
//
// Three tables come out, each a character file and a phrase file:
//   standard   STCharacters.txt  STPhrases.txt
//   Taiwan     TWVariants.txt    TWVariantsPhrases.txt
//   Hong Kong  HKVariants.txt    HKVariantsPhrases.txt
// A key GBK cannot hold (as two-byte characters only) can never occur in a
// text and is left out. Of a value only the first counts; a character of it
// that GBK cannot hold is not used: that character keeps what the
// character file gives the key's character at that position (for a
// character file itself: the character stays as it is). Every value must
// have as many characters as its key; anything else is an error, since the
// conversion keeps every character in its place.
//
// The output depends on nothing but the inputs' contents and the codec, so
// a re-run reproduces the committed file byte for byte. It prints what it
// used and left out. On any error it reports it and leaves the output alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_codec.h"
#include "tools/write_generated.h"

namespace calvane {
namespace {

// A two-byte GBK character, lead byte high.
using Pair = uint16_t;

// The Unicode characters of a UTF-8 text, each as its own UTF-8 bytes.
// Nothing when the text is not valid UTF-8.
std::optional<std::vector<std::string>> utf8Characters(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80    ? 1
                          : b >= 0xF0 ? 4
                          : b >= 0xE0 ? 3
                          : b >= 0xC0 ? 2
                                      : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// The pair of one UTF-8 character that GBK holds as a two-byte character
// with a lead 0x81..0xFE and a trail 0x40..0xFE other than 0x7F.
std::optional<Pair> pairOf(std::string_view character) {
  const EncodeResult e = utf8ToGbk(character);
  if (e.replaced != 0 || e.text.size() != 2) return std::nullopt;
  const auto lead = static_cast<unsigned char>(e.text.bytes()[0]);
  const auto trail = static_cast<unsigned char>(e.text.bytes()[1]);
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F ||
      trail == 0xFF) {
    return std::nullopt;
  }
  return static_cast<Pair>(lead << 8 | trail);
}

struct Line {
  int number;
  std::vector<std::string> key;    // its characters, UTF-8
  std::vector<std::string> value;  // the first value's characters
};

// What was made of one file, for the summary.
struct FileCount {
  std::string name;
  int lines = 0;               // entries in the file
  int used = 0;                // entries in the table
  int keysNotInGbk = 0;        // left out: GBK cannot hold the key
  int duplicates = 0;          // left out: a key already given
  int valueCharsNotInGbk = 0;  // value characters not used
  int valuesNotInGbk = 0;      // entries with at least one of these
};

bool readDictionary(const std::string& path, std::vector<Line>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gen_word_tables: cannot read %s\n", path.c_str());
    return false;
  }
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const std::size_t tab = text.find('\t');
    if (tab == 0 || tab == std::string::npos || tab + 1 == text.size()) {
      std::fprintf(stderr,
                   "gen_word_tables: %s line %d is not \"key<TAB>values\"\n",
                   path.c_str(), number);
      return false;
    }
    const auto key = utf8Characters(std::string_view(text).substr(0, tab));
    std::string_view values = std::string_view(text).substr(tab + 1);
    bool first = true;
    std::optional<std::vector<std::string>> value;
    // Every value is checked, not only the one used.
    while (!values.empty()) {
      const std::size_t space = values.find(' ');
      const auto v = utf8Characters(values.substr(0, space));
      if (!key || !v || v->size() != key->size()) {
        std::fprintf(stderr,
                     "gen_word_tables: %s line %d: a value that is not as "
                     "many characters as its key\n",
                     path.c_str(), number);
        return false;
      }
      if (first) value = v;
      first = false;
      values = space == std::string_view::npos ? std::string_view()
                                               : values.substr(space + 1);
    }
    lines.push_back({number, *key, *value});
  }
  if (in.bad()) {
    std::fprintf(stderr, "gen_word_tables: cannot read %s\n", path.c_str());
    return false;
  }
  return true;
}

// The pairs of a key, or nothing when GBK cannot hold all of it.
std::optional<std::vector<Pair>> keyPairs(const Line& line) {
  std::vector<Pair> pairs;
  for (const std::string& c : line.key) {
    const std::optional<Pair> p = pairOf(c);
    if (!p) return std::nullopt;
    pairs.push_back(*p);
  }
  return pairs;
}

struct Table {
  std::string name;                 // as the generated file names it
  std::map<Pair, Pair> characters;  // only those that change
  std::map<std::vector<Pair>, std::vector<Pair>> phrases;
  std::size_t maxKeyChars = 1;

  Pair characterStep(Pair p) const {
    const auto it = characters.find(p);
    return it == characters.end() ? p : it->second;
  }
};

// The value of a line with every character GBK lacks replaced by `fallback`
// of the key's character at its place; counts them.
template <typename Fallback>
std::vector<Pair> valuePairs(const Line& line, const std::vector<Pair>& key,
                             FileCount& count, Fallback fallback) {
  std::vector<Pair> value;
  bool lacking = false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const std::optional<Pair> p = pairOf(line.value[i]);
    if (!p) {
      ++count.valueCharsNotInGbk;
      lacking = true;
    }
    value.push_back(p ? *p : fallback(key[i]));
  }
  if (lacking) ++count.valuesNotInGbk;
  return value;
}

bool readCharacters(const std::string& path, Table& table, FileCount& count) {
  std::vector<Line> lines;
  if (!readDictionary(path, lines)) return false;
  std::set<Pair> given;
  for (const Line& line : lines) {
    ++count.lines;
    if (line.key.size() != 1) {
      std::fprintf(stderr,
                   "gen_word_tables: %s line %d: a key of more than one "
                   "character in a character file\n",
                   path.c_str(), line.number);
      return false;
    }
    const std::optional<std::vector<Pair>> key = keyPairs(line);
    if (!key) {
      ++count.keysNotInGbk;
      continue;
    }
    if (!given.insert((*key)[0]).second) {
      ++count.duplicates;
      continue;
    }
    ++count.used;
    const Pair to = valuePairs(line, *key, count, [](Pair p) { return p; })[0];
    if (to != (*key)[0]) table.characters[(*key)[0]] = to;
  }
  return true;
}

bool readPhrases(const std::string& path, Table& table, FileCount& count) {
  std::vector<Line> lines;
  if (!readDictionary(path, lines)) return false;
  std::set<std::vector<Pair>> given;
  // A phrase of one character is, under the longest match, the same as a
  // character line that overrides the character file; these go first, so
  // the longer phrases fall back on the character step they override.
  for (const bool single : {true, false}) {
    for (const Line& line : lines) {
      if ((line.key.size() == 1) != single) continue;
      ++count.lines;
      const std::optional<std::vector<Pair>> key = keyPairs(line);
      if (!key) {
        ++count.keysNotInGbk;
        continue;
      }
      if (!given.insert(*key).second) {
        ++count.duplicates;
        continue;
      }
      ++count.used;
      const std::vector<Pair> value = valuePairs(
          line, *key, count, [&](Pair p) { return table.characterStep(p); });
      if (single) {
        table.characters[(*key)[0]] = value[0];
        if (value[0] == (*key)[0]) table.characters.erase(value[0]);
      } else {
        table.phrases[*key] = value;
        table.maxKeyChars = std::max(table.maxKeyChars, key->size());
      }
    }
  }
  return true;
}

// Appends bytes as a C++ string literal's escapes, starting new lines of
// the literal when the current one grows long.
class LiteralWriter {
 public:
  explicit LiteralWriter(std::string& out) : out_(out) {}
  void byte(unsigned b) {
    if (column_ == 0) out_ += "    \"";
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", b & 0xFF);
    out_ += hex;
    if (++column_ == 18) end();
  }
  // A whole number, seven bits a byte, the lowest first, the top bit set
  // on every byte but the last.
  void count(std::size_t x) {
    while (x >= 0x80) {
      byte(0x80 | (x & 0x7F));
      x >>= 7;
    }
    byte(static_cast<unsigned>(x));
  }
  void pair(Pair p) {
    byte(p >> 8);
    byte(p & 0xFF);
  }
  void end() {
    if (column_ == 0) return;
    out_ += "\"\n";
    column_ = 0;
  }

 private:
  std::string& out_;
  int column_ = 0;
};

void renderTable(const Table& table, std::string& out) {
  const std::string n = table.name;
  out += "constexpr char k" + n + "Characters[] =\n";
  {
    LiteralWriter w(out);
    for (const auto& [from, to] : table.characters) {
      w.pair(from);
      w.pair(to);
    }
    w.end();
  }
  if (table.characters.empty()) out += "    \"\"\n";
  out += "    ;\n\n";
  // The phrases as a trie, written breadth first (word_tables.h).
  struct Node {
    std::map<Pair, std::size_t> children;    // character -> node
    const std::vector<Pair>* key = nullptr;  // of a key that ends here
    const std::vector<Pair>* value = nullptr;
  };
  std::vector<Node> nodes(1);
  for (const auto& [key, value] : table.phrases) {
    std::size_t at = 0;
    for (Pair p : key) {
      auto [it, added] = nodes[at].children.emplace(p, nodes.size());
      if (added) nodes.emplace_back();
      at = it->second;
    }
    nodes[at].key = &key;
    nodes[at].value = &value;
  }
  int differing = 0;
  std::size_t written = 0;
  out += "constexpr char k" + n + "Trie[] =\n";
  {
    LiteralWriter w(out);
    w.count(nodes[0].children.size());
    std::vector<std::size_t> queue;
    for (const auto& [c, child] : nodes[0].children) queue.push_back(child);
    std::vector<Pair> edges(nodes.size());
    for (const auto& node : nodes) {
      for (const auto& [c, child] : node.children) edges[child] = c;
    }
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const Node& node = nodes[queue[next]];
      ++written;
      w.pair(edges[queue[next]]);
      w.count(node.children.size());
      for (const auto& [c, child] : node.children) queue.push_back(child);
      if (node.key == nullptr) {
        w.byte(0);
        continue;
      }
      const std::vector<Pair>& key = *node.key;
      const std::vector<Pair>& value = *node.value;
      std::vector<std::size_t> positions;
      for (std::size_t i = 0; i < key.size(); ++i) {
        if (value[i] != table.characterStep(key[i])) positions.push_back(i);
      }
      w.byte(static_cast<unsigned>(1 + positions.size()));
      for (std::size_t i : positions) {
        w.byte(static_cast<unsigned>(i));
        w.pair(value[i]);
      }
      differing += static_cast<int>(positions.size());
    }
    w.end();
  }
  out += "    ;\n\n";
  char line[320];
  std::snprintf(
      line, sizeof line,
      "}  // namespace\n\n"
      "const WordTable k%sWordTable = {\n"
      "    std::string_view(k%sCharacters, sizeof k%sCharacters - 1),\n"
      "    std::string_view(k%sTrie, sizeof k%sTrie - 1),\n"
      "    %zu, %zu, %zu, %zu};\n\nnamespace {\n\n",
      n.c_str(), n.c_str(), n.c_str(), n.c_str(), n.c_str(),
      table.characters.size(), written, table.phrases.size(),
      table.maxKeyChars);
  out += line;
  std::printf(
      "%s: %zu characters that change, %zu phrases (%d of their "
      "characters differ from the character step) in %zu trie "
      "nodes, longest key %zu characters\n",
      n.c_str(), table.characters.size(), table.phrases.size(), differing,
      written, table.maxKeyChars);
}

std::string render(const std::vector<Table>& tables) {
  std::string out =
      "// The dictionaries of the word-aware simplified-to-traditional\n"
      "// conversion. Generated by tools/gen_word_tables from OpenCC 1.4.2's\n"
      "// STCharacters.txt, STPhrases.txt, TWVariants.txt,\n"
      "// TWVariantsPhrases.txt, HKVariants.txt and HKVariantsPhrases.txt\n"
      "// (https://github.com/ByVoid/OpenCC, Apache License 2.0, see\n"
      "// word_tables.LICENSE) and the GBK codec; re-run the generator "
      "instead\n"
      "// of editing, from the repository's root:\n"
      "//   gen_word_tables ../shared/data/opencc "
      "convert/traditional/word_tables.cc\n"
      "// The record formats are in word_tables.h.\n"
      "#include \"convert/traditional/word_tables.h\"\n"
      "\n"
      "// One long literal per table compiles fast; it is longer than the\n"
      "// standard requires compilers to accept, which GCC and Clang do.\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
      "\n"
      "namespace calvane {\n"
      "namespace {\n"
      "\n";
  for (const Table& t : tables) renderTable(t, out);
  out += "}  // namespace\n}  // namespace calvane\n";
  return out;
}

void printCount(const FileCount& c) {
  std::printf(
      "%-24s %6d entries, %6d used, %4d keys not in GBK, %2d "
      "duplicate keys, %2d values with %2d characters not in GBK\n",
      c.name.c_str(), c.lines, c.used, c.keysNotInGbk, c.duplicates,
      c.valuesNotInGbk, c.valueCharsNotInGbk);
}

int run(const std::string& folder, const char* outputPath) {
  struct Source {
    const char* name;
    const char* characters;
    const char* phrases;
  } const sources[] = {
      {"Standard", "STCharacters.txt", "STPhrases.txt"},
      {"Taiwan", "TWVariants.txt", "TWVariantsPhrases.txt"},
      {"HongKong", "HKVariants.txt", "HKVariantsPhrases.txt"},
  };
  std::vector<Table> tables;
  std::vector<FileCount> counts;
  for (const Source& s : sources) {
    Table table;
    table.name = s.name;
    FileCount characters{s.characters};
    FileCount phrases{s.phrases};
    if (!readCharacters(folder + "/" + s.characters, table, characters) ||
        !readPhrases(folder + "/" + s.phrases, table, phrases)) {
      return 1;
    }
    if (table.maxKeyChars > 255) {
      std::fprintf(stderr, "gen_word_tables: a key of over 255 characters\n");
      return 1;
    }
    tables.push_back(std::move(table));
    counts.push_back(characters);
    counts.push_back(phrases);
  }
  const std::string source = render(tables);
  for (const FileCount& c : counts) printCount(c);
  return writeGenerated("gen_word_tables", outputPath, source) ? 0 : 1;
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: gen_word_tables OPENCC_DICTIONARY_FOLDER "
                 "word_tables.cc\n");
    return 2;
  }
  return calvane::run(argv[1], argv[2]);
}
