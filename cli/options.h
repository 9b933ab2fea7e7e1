// The command line of calvane-convert and calvane-render-pages: the
// arguments read into Options through the option table
// (convert/options/option_table.h), and the help text made from it.
//
// Arguments are UTF-8 as the shell hands them over; nothing here converts
// them. Pure functions; thread-safe.
#ifndef CALVANE_CLI_OPTIONS_H_
#define CALVANE_CLI_OPTIONS_H_

#include <string>
#include <string_view>
#include <variant>

#include "convert/options/option_table.h"

namespace calvane {

// The help text (UTF-8), ending in a line break.
[[nodiscard]] std::string_view usageText();

// The options, or the reason the command line is not understood. Options
// with a value take it from the next argument or after "=" ("--chars=5");
// a value may begin with "-", so "--columns -1" reaches the columns check.
// A switch takes no value; --traditional takes its way only after "=".
// Each value is checked against its row (checkValue) as it is read.
[[nodiscard]] std::variant<Options, std::string> parseArguments(int argc,
                                                                char** argv);

}  // namespace calvane

#endif  // CALVANE_CLI_OPTIONS_H_
