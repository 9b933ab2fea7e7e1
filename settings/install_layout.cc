/*
 * Derives the install prefix from the executable's folder by cutting a trailing "/bin" and
 * checking that the desktop entry or the converter's manual page stands below it as a regular
 * file; both relative paths are constants, the desktop entry's built from the build-supplied
 * CALVANE_APPLICATION_ID.
 */
#include "settings/install_layout.h"

#include <sys/stat.h>

#include <string>

namespace calvane {
namespace {

// Set by the build from cmake/publisher.cmake.
#ifndef CALVANE_APPLICATION_ID
#error "CALVANE_APPLICATION_ID must name the desktop entry"
#endif
// The id is joined by string-literal concatenation, so it must expand to a string literal.
constexpr std::string_view kDesktopEntryPath =
    "share/applications/" CALVANE_APPLICATION_ID ".desktop";
constexpr std::string_view kConverterManualPath =
    "share/man/man1/calvane-convert.1.gz";

[[nodiscard]] bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string_view desktopEntryPath() { return kDesktopEntryPath; }
std::string_view converterManualPath() { return kConverterManualPath; }

std::optional<std::string> installedPrefix(std::string_view programFolder) {
  constexpr std::string_view kBin = "/bin";
  if (!programFolder.ends_with(kBin)) return std::nullopt;
  // Example: "/usr/local/bin" gives "/usr/local"; "/bin" gives "", then probed as "/share/...".
  std::string prefix(
      programFolder.substr(0, programFolder.size() - kBin.size()));
  if (isRegularFile(prefix + "/" + std::string(kDesktopEntryPath)) ||
      isRegularFile(prefix + "/" + std::string(kConverterManualPath))) {
    return prefix;
  }
  return std::nullopt;
}

}  // namespace calvane
