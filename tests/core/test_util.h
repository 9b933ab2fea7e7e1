// Helpers shared by the core tests.
#ifndef CALVANE_TESTS_CORE_TEST_UTIL_H_
#define CALVANE_TESTS_CORE_TEST_UTIL_H_

#include <iconv.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "convert/pages/border_set.h"
#include "gtest/gtest.h"
#include "text/gbk_codec.h"
#include "text/gbk_text.h"

namespace calvane::testing {

// The GBK text of a UTF-8 literal, so tests can be written in Chinese:
// gbk("中文") is the bytes D6 D0 CE C4.
inline GbkText gbk(std::string_view utf8) { return utf8ToGbk(utf8).text; }

// The built-in border set at position i (0, 1, 2: 默认1, 默认2, 默认3).
inline BorderSet builtIn(int i) {
  return *parseBorderSet(builtInBorders()[static_cast<std::size_t>(i)].text);
}

// The UTF-8 text of GBK bytes, for readable failure messages.
inline std::string utf8(std::string_view gbkBytes) {
  return gbkToUtf8(gbkBytes);
}

// The whole content of the file at path, byte for byte; empty when it cannot
// be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes a new, empty folder in the system's temporary folder, named prefix
// followed by six random characters, and sets *folder to it. Failing to make
// it is a fatal test failure, so call it inside ASSERT_NO_FATAL_FAILURE.
inline void makeTempFolder(std::string_view prefix,
                           std::filesystem::path* folder) {
  std::string pattern =
      std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX");
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  *folder = pattern;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// bytes converted by the C library's iconv from encoding from to to; empty
// when iconv refuses them.
inline std::string iconvText(const char* to, const char* from,
                             std::string_view bytes) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(bytes.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(bytes.data());
  char* o = out.data();
  std::size_t inLeft = bytes.size();
  std::size_t outLeft = out.size();
  const bool ok =
      iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) &&
      inLeft == 0;
  iconv_close(cd);
  if (!ok) return std::string();
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace calvane::testing

#endif  // CALVANE_TESTS_CORE_TEST_UTIL_H_
