#include "settings/install_layout.h"

#include <sys/stat.h>

#include <string>

namespace calvane {
namespace {

// Set by the build from cmake/publisher.cmake.
#ifndef CALVANE_APPLICATION_ID
#error "CALVANE_APPLICATION_ID must name the desktop entry"
#endif
constexpr std::string_view kDesktopEntryPath =
    "share/applications/" CALVANE_APPLICATION_ID ".desktop";

}  // namespace

std::string_view desktopEntryPath() { return kDesktopEntryPath; }

std::optional<std::string> installedPrefix(std::string_view programFolder) {
  constexpr std::string_view kBin = "/bin";
  if (!programFolder.ends_with(kBin)) return std::nullopt;
  std::string prefix(
      programFolder.substr(0, programFolder.size() - kBin.size()));
  const std::string entry = prefix + "/" + std::string(kDesktopEntryPath);
  struct stat st;
  if (::stat(entry.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return prefix;
}

}  // namespace calvane
