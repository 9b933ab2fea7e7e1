// Builds, at build time, the finished index of each word-aware dictionary
// (convert/traditional/word_index.h) from the committed tables of
// convert/traditional/word_tables.h, as a C++ source of constant arrays that
// the convert library compiles:
//
//   gen_word_index OUTPUT.cc
//
// The output is not committed: it is made from word_tables.cc by every
// build, so it can never be out of step with it. What it holds depends on
// nothing but the tables, and the memory images in it are written for a
// little-endian machine (word_dictionary.cc checks that it is built for
// one). On any error it reports it and leaves the output alone.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/traditional/word_index.h"
#include "convert/traditional/word_tables.h"
#include "tools/write_generated.h"

namespace calvane {
namespace {

// The memory images a little-endian machine reads from the bytes.
uint16_t image16(unsigned char b0, unsigned char b1) {
  return static_cast<uint16_t>(b0 | b1 << 8);
}

uint32_t image32(const unsigned char* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
         uint32_t{b[3]} << 24;
}

uint32_t bigramHash(uint32_t image) { return image * 0x9E3779B1u; }

// Reads a count of the trie's records (word_tables.h) and moves past it.
std::size_t readCount(const unsigned char*& p) {
  std::size_t x = 0;
  for (int shift = 0;; shift += 7) {
    x |= std::size_t{*p & 0x7Fu} << shift;
    if ((*p++ & 0x80) == 0) return x;
  }
}

struct Index {
  bool blocks = false;  // characters in blocks, found through blockOf
  std::array<uint32_t, 128> blockOf{};
  std::vector<WordIndex::CharacterEntry> characters;
  std::vector<uint64_t> bigramBits;
  std::vector<uint64_t> bigramNodes;
  int bigramHashBits = 9;
  int bigramSlotBits = 4;
  std::vector<uint32_t> childBegin;
  std::vector<uint16_t> edge;
  std::vector<uint32_t> valueOf;
  std::string values;
  std::size_t maxKeyChars = 1;
};

bool fail(const char* what) {
  std::fprintf(stderr, "gen_word_index: %s\n", what);
  return false;
}

bool build(const WordTable& table, Index& index) {
  // Every pair first, indexed by lead << 8 | trail; cut into blocks below.
  std::vector<WordIndex::CharacterEntry> all(65536, {0, 0});
  if (table.characters.size() != 4 * table.characterCount) {
    return fail("the character records do not match their count");
  }
  for (std::size_t i = 0; i < table.characters.size(); i += 4) {
    const auto* r =
        reinterpret_cast<const unsigned char*>(table.characters.data() + i);
    if (r[0] < 0x81 || r[2] < 0x81) return fail("a character of one byte");
    all[r[0] << 8 | r[1]].change = image16(r[0], r[1]) ^ image16(r[2], r[3]);
  }

  // The trie's records, breadth first: node n's children are the next
  // nodes not yet given to an earlier node.
  const auto* p = reinterpret_cast<const unsigned char*>(table.trie.data());
  const auto* const end = p + table.trie.size();
  const std::size_t nodes = table.nodeCount + 1;
  index.childBegin.assign(nodes + 1, 0);
  index.edge.assign(nodes, 0);
  index.valueOf.assign(nodes, WordIndex::kNoValue);
  std::size_t given = 1 + readCount(p);
  index.childBegin[0] = 1;
  index.childBegin[1] = static_cast<uint32_t>(given);
  const std::size_t firstLevelEnd = given;
  if (firstLevelEnd > 65536) return fail("too many first characters");
  for (std::size_t n = 1; n < nodes; ++n) {
    if (end - p < 4) return fail("the trie ends early");
    index.edge[n] = static_cast<uint16_t>(p[0] << 8 | p[1]);
    if (n < firstLevelEnd)
      all[p[0] << 8 | p[1]].first = static_cast<uint16_t>(n);
    p += 2;
    given += readCount(p);
    index.childBegin[n + 1] = static_cast<uint32_t>(given);
    if (*p == 0) {
      ++p;
    } else {
      const std::size_t length = 1 + 3 * std::size_t{*p - 1u};
      if (static_cast<std::size_t>(end - p) < length) {
        return fail("the trie ends inside a value");
      }
      index.valueOf[n] = static_cast<uint32_t>(index.values.size());
      index.values.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  if (p != end || given != nodes) return fail("the trie's counts disagree");

  // Block 0 is the zeros every other lead shares. Where blocks would not
  // save half of the table, one table over all leads is faster (one load
  // less per character).
  const auto stays = [&all](unsigned lead) {
    return std::all_of(all.begin() + lead * 256, all.begin() + lead * 256 + 256,
                       [](WordIndex::CharacterEntry e) {
                         return e.change == 0 && e.first == 0;
                       });
  };
  int changing = 0;
  for (unsigned lead = 0x80; lead < 256; ++lead)
    changing += stays(lead) ? 0 : 1;
  index.blocks = 2 * changing < 128;
  if (index.blocks) {
    index.characters.assign(256, {0, 0});
    for (unsigned lead = 0x80; lead < 256; ++lead) {
      if (stays(lead)) continue;
      index.blockOf[lead - 0x80] =
          static_cast<uint32_t>(index.characters.size());
      index.characters.insert(index.characters.end(), all.begin() + lead * 256,
                              all.begin() + lead * 256 + 256);
    }
  } else {
    index.characters.assign(all.begin() + 0x8000, all.end());
  }

  // Every first character with every character after it.
  std::vector<uint32_t> bigrams;
  std::vector<uint32_t> bigramNode;
  for (std::size_t n = 1; n < firstLevelEnd; ++n) {
    for (uint32_t c = index.childBegin[n]; c < index.childBegin[n + 1]; ++c) {
      const unsigned char bytes[4] = {
          static_cast<unsigned char>(index.edge[n] >> 8),
          static_cast<unsigned char>(index.edge[n]),
          static_cast<unsigned char>(index.edge[c] >> 8),
          static_cast<unsigned char>(index.edge[c])};
      bigrams.push_back(image32(bytes));
      bigramNode.push_back(c);
    }
  }
  // At least 64 bits of filter per bigram, at most 2^20 (128 KiB, what
  // the standard dictionary gets), at least one cache line.
  while (index.bigramHashBits < 20 &&
         (std::size_t{1} << index.bigramHashBits) < 64 * bigrams.size()) {
    ++index.bigramHashBits;
  }
  while ((std::size_t{1} << index.bigramSlotBits) <
         bigrams.size() + bigrams.size() / 2) {
    ++index.bigramSlotBits;
  }
  index.bigramBits.assign(std::size_t{1} << (index.bigramHashBits - 6), 0);
  index.bigramNodes.assign(std::size_t{1} << index.bigramSlotBits, 0);
  const std::size_t mask = index.bigramNodes.size() - 1;
  for (std::size_t b = 0; b < bigrams.size(); ++b) {
    const uint32_t h = bigramHash(bigrams[b]);
    const uint32_t bit = h >> (32 - index.bigramHashBits);
    index.bigramBits[bit >> 6] |= uint64_t{1} << (bit & 63);
    std::size_t slot = h >> (32 - index.bigramSlotBits);
    while (index.bigramNodes[slot] != 0) slot = (slot + 1) & mask;
    index.bigramNodes[slot] = uint64_t{bigrams[b]} << 32 | bigramNode[b];
  }
  index.maxKeyChars = std::max<std::size_t>(1, table.maxKeyChars);
  return true;
}

void render(const char* name, const Index& index, std::string& out) {
  const std::string n = name;
  if (index.blocks) {
    out += "alignas(64) constexpr uint32_t k" + n + "BlockOf[] = {\n";
    appendNumbers(index.blockOf, hex, out);
    out += "};\n\n";
  }
  out += "alignas(64) constexpr WordIndex::CharacterEntry k" + n +
         "Characters[] = {\n";
  appendNumbers(
      index.characters,
      [](WordIndex::CharacterEntry e) {
        char text[24];
        std::snprintf(text, sizeof text, "{0x%x, 0x%x}", unsigned{e.change},
                      unsigned{e.first});
        return e.change == 0 && e.first == 0 ? std::string("{}")
                                             : std::string(text);
      },
      out);
  out += "};\n\nalignas(64) constexpr uint64_t k" + n + "BigramBits[] = {\n";
  appendNumbers(index.bigramBits, hex, out);
  out += "};\n\nalignas(64) constexpr uint64_t k" + n + "BigramNodes[] = {\n";
  appendNumbers(index.bigramNodes, hex, out);
  out += "};\n\nconstexpr uint32_t k" + n + "ChildBegin[] = {\n";
  appendNumbers(index.childBegin, hex, out);
  out += "};\n\nconstexpr uint16_t k" + n + "Edge[] = {\n";
  appendNumbers(index.edge, hex, out);
  out += "};\n\nconstexpr uint32_t k" + n + "ValueOf[] = {\n";
  appendNumbers(index.valueOf, hex, out);
  out += "};\n\nconstexpr unsigned char k" + n + "Values[] = {\n";
  appendNumbers(
      index.values, [](char c) { return hex(static_cast<unsigned char>(c)); },
      out);
  out += "    0,\n};\n\n}  // namespace\n\n";
  out += "const WordIndex k" + n + "WordIndex = {\n    ";
  out += index.blocks ? "k" + n + "BlockOf" : std::string("nullptr");
  out += ", k" + n + "Characters, k" + n + "BigramBits, k" + n +
         "BigramNodes,\n    " + std::to_string(index.bigramHashBits) + ", " +
         std::to_string(index.bigramSlotBits) + ", k" + n + "ChildBegin, k" +
         n + "Edge, k" + n + "ValueOf, k" + n + "Values,\n    " +
         std::to_string(index.maxKeyChars) + "};\n\nnamespace {\n\n";
  std::printf(
      "gen_word_index: %s: %zu character blocks, %zu bigrams in %zu slots, "
      "%zu trie nodes, %zu KiB\n",
      name, index.characters.size() / 256 - (index.blocks ? 1 : 0),
      static_cast<std::size_t>(
          std::count_if(index.bigramNodes.begin(), index.bigramNodes.end(),
                        [](uint64_t e) { return e != 0; })),
      index.bigramNodes.size(), index.edge.size(),
      (sizeof index.blockOf + 4 * index.characters.size() +
       8 * (index.bigramBits.size() + index.bigramNodes.size()) +
       10 * index.edge.size() + 4 + index.values.size()) /
          1024);
}

int run(const char* outputPath) {
  struct Source {
    const char* name;
    const WordTable& table;
  } const sources[] = {
      {"Standard", kStandardWordTable},
      {"Taiwan", kTaiwanWordTable},
      {"HongKong", kHongKongWordTable},
  };
  std::string out =
      "// Generated by tools/gen_word_index from "
      "convert/traditional/word_tables.cc at\n"
      "// build time: the finished indexes of the word-aware dictionaries\n"
      "// (convert/traditional/word_index.h), memory images for a "
      "little-endian machine.\n"
      "#include <cstdint>\n"
      "\n"
      "#include \"convert/traditional/word_index.h\"\n"
      "\n"
      "namespace calvane {\n"
      "namespace {\n"
      "\n";
  for (const Source& s : sources) {
    Index index;
    if (!build(s.table, index)) return 1;
    render(s.name, index, out);
  }
  out += "}  // namespace\n}  // namespace calvane\n";
  return writeGenerated("gen_word_index", outputPath, out) ? 0 : 1;
}

}  // namespace
}  // namespace calvane

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_word_index OUTPUT.cc\n");
    return 2;
  }
  return calvane::run(argv[1]);
}
