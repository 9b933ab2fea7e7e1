// Which folder the settings files live in: the user's configuration folder
// for an installed program (install_layout.h), otherwise the program's own
// folder when files can be made there, and the user's folder when not.
//
// Thread-compatible; reads the environment (XDG_CONFIG_HOME, HOME).
#ifndef CALVANE_SETTINGS_SETTINGS_FOLDER_H_
#define CALVANE_SETTINGS_SETTINGS_FOLDER_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/gbk_text.h"

namespace calvane {

// Whether a new file can be made in the folder at path (a file-system name)
// right now. It tries: a probe file is made and removed at once. Permission
// bits alone would say yes to root on a read-only medium; the probe says no
// there, and for a path that is missing, is no folder, or lies in /proc.
[[nodiscard]] bool canCreateFilesIn(const std::string& path);

// The user's configuration folder for Calvane as a file-system name:
// $XDG_CONFIG_HOME/calvane when XDG_CONFIG_HOME is an absolute path,
// otherwise <home>/.config/calvane, home being $HOME or, when that is unset
// or not absolute, the home folder of the password database. Empty when no
// home folder is known.
[[nodiscard]] std::string userConfigFolder();

// The folder (GBK, without a trailing "/") in which the files named
// fileNames (GBK) live for a program in directory:
//  - directory itself when the program there is not installed and files can
//    be made in it (a build run from its build folder);
//  - otherwise, for an installed program always, even when root could write
//    into its folder, userConfigFolder(), made when missing (mode 0700 for
//    each new level), and every one of fileNames that exists in directory
//    but not yet there is copied over first, so settings that came with a
//    folder that has become read-only are not lost;
//  - directory again when the configuration folder cannot be made or
//    written either, or cannot be named in GBK: reads then still find the
//    files there, and writes fail as they would have.
[[nodiscard]] GbkText chooseSettingsFolder(
    std::string_view directory,
    std::initializer_list<std::string_view> fileNames);

// The folder that chooseSettingsFolder(directory, ...) settles on once it
// has run, found without making or copying anything: directory when the
// program there is not installed and files can be made in it, otherwise
// userConfigFolder() when that is a folder (named in GBK), otherwise
// directory. For programs that only read the
// settings, such as the command-line converter.
[[nodiscard]] GbkText findSettingsFolder(std::string_view directory);

}  // namespace calvane

#endif  // CALVANE_SETTINGS_SETTINGS_FOLDER_H_
