// Whether this Calvane is installed, and where: the layout that
// `cmake --install` and the Debian package make, found from the folder of the
// running executable wherever the prefix is, so no path of the build is
// compiled in.
//
// An installed program has its executables in <prefix>/bin and its desktop
// entry in <prefix>/share/applications/<application id>.desktop, the file
// that also puts it into the desktop's menu; an install of the converter
// alone (built without the window) has no desktop entry but the converter's
// manual page, <prefix>/share/man/man1/calvane-convert.1.gz. A program run
// from its build folder, or copied into a folder of its own, lacks both and
// so is not installed, even when that folder happens to be named "bin".
//
// Stateless; reads the file system. Thread-safe.
#ifndef CALVANE_SETTINGS_INSTALL_LAYOUT_H_
#define CALVANE_SETTINGS_INSTALL_LAYOUT_H_

#include <optional>
#include <string>
#include <string_view>

namespace calvane {

// The desktop entry's path below the prefix,
// "share/applications/<application id>.desktop" (ASCII).
[[nodiscard]] std::string_view desktopEntryPath();

// The converter's manual page below the prefix (ASCII).
[[nodiscard]] std::string_view converterManualPath();

// The prefix of the installed program whose executable lies in programFolder
// (a file-system name, without a trailing "/"): programFolder without its
// last "/bin" when <prefix>/<desktopEntryPath()> or
// <prefix>/<converterManualPath()> is a regular file, empty for a program in
// "/bin"; nothing when the program is not installed.
[[nodiscard]] std::optional<std::string> installedPrefix(
    std::string_view programFolder);

}  // namespace calvane

#endif  // CALVANE_SETTINGS_INSTALL_LAYOUT_H_
