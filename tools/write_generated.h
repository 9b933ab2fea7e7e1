// Shared by the generators under tools/: writing a generated file so that a
// failed write never leaves a half-written one behind, and writing arrays of
// numbers into it.
#ifndef CALVANE_TOOLS_WRITE_GENERATED_H_
#define CALVANE_TOOLS_WRITE_GENERATED_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace calvane {

// Writes contents beside path and renames it into place; on failure
// reports it as `tool` and leaves path as it was.
inline bool writeGenerated(const char* tool, const std::string& path,
                           const std::string& contents) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", tool, temporary.c_str());
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// x in hexadecimal, as a C++ literal: "0x1f".
inline std::string hex(uint64_t x) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(x));
  return text;
}

// Appends the numbers, each as format makes it, as the body of an array,
// twelve a line.
template <typename T, typename Format>
void appendNumbers(const T& numbers, Format format, std::string& out) {
  std::size_t column = 0;
  for (const auto& x : numbers) {
    out += column == 0 ? "    " : " ";
    out += format(x);
    out += ',';
    if (++column == 12) {
      out += '\n';
      column = 0;
    }
  }
  if (column != 0) out += '\n';
}

}  // namespace calvane

#endif  // CALVANE_TOOLS_WRITE_GENERATED_H_
