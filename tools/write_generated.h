// Shared by the generators under tools/: writing a generated file so that a
// failed write never leaves a half-written one behind.
#ifndef CALVANE_TOOLS_WRITE_GENERATED_H_
#define CALVANE_TOOLS_WRITE_GENERATED_H_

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

}  // namespace calvane

#endif  // CALVANE_TOOLS_WRITE_GENERATED_H_
