// calvane-convert end to end: the binary is run with its standard input,
// output and error in files, as a user's shell would run it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "settings/install_layout.h"
#include "tests/core/test_util.h"

extern char** environ;

namespace calvane {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::readFile;

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The lines, each ended by "\r\n" as every line of a page text is.
std::string lines(std::initializer_list<std::string_view> ls) {
  std::string s;
  for (std::string_view l : ls) (s += l) += "\r\n";
  return s;
}

// text as UTF-16 with its byte order mark, little or big endian.
std::string utf16(std::u16string_view text, bool little) {
  std::string bytes;
  for (const char16_t u : std::u16string(u"\uFEFF") + std::u16string(text)) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    bytes += little ? lo : hi;
    bytes += little ? hi : lo;
  }
  return bytes;
}

// The names in a folder, to see that a failed run left nothing behind.
std::vector<std::string> listFolder(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether process pid has a file in folder open.
bool holdsFileIn(pid_t pid, const fs::path& folder) {
  std::error_code error;
  for (const auto& e :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(e.path(), error).string();
    if (target.starts_with(folder.string() + "/")) return true;
  }
  return false;
}

// Sets (or, for nullptr, removes) environment variables for its lifetime.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(
      std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old != nullptr, old ? old : ""});
      if (value != nullptr) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ~ScopedEnvironment() {
    for (const Saved& s : saved_) {
      if (s.had) {
        ::setenv(s.name, s.value.c_str(), 1);
      } else {
        ::unsetenv(s.name);
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

class ConvertCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testing::makeTempFolder("calvane-cli-", &root_));
    fs::create_directory(root_ / "io");
    fs::create_directory(work());
  }
  void TearDown() override { fs::remove_all(root_); }

  // The folder the tests put their input and output files in.
  fs::path work() const { return root_ / "work"; }

  // Runs the converter with args and input on its standard input; standard
  // output goes to stdoutPath when one is given.
  CliResult run(const std::vector<std::string>& args,
                std::string_view input = {}, const fs::path& stdoutPath = {}) {
    const fs::path in = root_ / "io" / "stdin";
    writeFile(in, input);
    return spawn(
        args, stdoutPath,
        [&](posix_spawn_file_actions_t* actions) {
          posix_spawn_file_actions_addopen(actions, 0, in.c_str(), O_RDONLY, 0);
        },
        [](pid_t) {});
  }

  // Runs the converter with its standard input a pipe into which input is
  // written a few bytes at a time, pausing now and then, so that its reads
  // end at random places.
  CliResult runThroughPipe(const std::vector<std::string>& args,
                           std::string_view input, uint32_t seed) {
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return {};
    }
    // A converter that ends early must fail the test, not kill it.
    std::signal(SIGPIPE, SIG_IGN);
    return spawn(
        args, {},
        [&](posix_spawn_file_actions_t* actions) {
          posix_spawn_file_actions_adddup2(actions, fds[0], 0);
          posix_spawn_file_actions_addclose(actions, fds[0]);
          posix_spawn_file_actions_addclose(actions, fds[1]);
        },
        [&](pid_t) {
          ::close(fds[0]);
          std::mt19937 rng(seed);
          while (!input.empty()) {
            const std::size_t size = std::min<std::size_t>(
                input.size(),
                std::uniform_int_distribution<std::size_t>(1, 7)(rng));
            if (::write(fds[1], input.data(), size) !=
                static_cast<ssize_t>(size)) {
              break;
            }
            input.remove_prefix(size);
            if (rng() % 16 == 0)
              ::usleep(200);  // the reader takes what is there
          }
          ::close(fds[1]);
        });
  }

  // Starts the converter with args, standard input as setUpInput arranges,
  // standard output to stdoutPath (or a file of the test's) and standard
  // error to a file; runs feed(its process id) meanwhile, then waits for it
  // to end.
  template <typename SetUpInput, typename Feed>
  CliResult spawn(const std::vector<std::string>& args,
                  const fs::path& stdoutPath, SetUpInput&& setUpInput,
                  Feed&& feed) {
    const fs::path out =
        stdoutPath.empty() ? root_ / "io" / "stdout" : stdoutPath;
    const fs::path err = root_ / "io" / "stderr";
    std::vector<std::string> all = {program_};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setUpInput(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliResult r;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    feed(pid);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return r;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : -1;
    if (stdoutPath.empty()) r.out = readFile(out);
    r.err = readFile(err);
    return r;
  }

  fs::path root_;
  // The program run: calvane-convert as built, or a copy of it.
  std::string program_ = CALVANE_CONVERT_BINARY;
};

// The layout every line-break form of the same two paragraphs must give:
// 一二三四五 fills column one and two rows of column two; 六 starts page two.
const std::string kTwoParagraphPages = lines({
    "╔═╤═╗",
    "║四│一║",
    "║五│二║",
    "║　│三║",
    "╚═╧═╝",
    "╔═╤═╗",
    "║　│六║",
    "║　│　║",
    "║　│　║",
    "╚═╧═╝",
});

TEST_F(ConvertCliTest, EveryLineBreakFormEndsAParagraph) {
  const std::vector<std::string> shape = {"--columns", "2", "--chars", "3"};
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"LF", "一二三四五\n六"},
      {"CR LF, trailing line break", "一二三四五\r\n六\r\n"},
      {"lone CR", "一二三四五\r六"},
      {"byte order mark dropped", "\xEF\xBB\xBF一二三四五\n六\n"},
      // Read as the window reads such a file.
      {"UTF-16 LE with its mark", utf16(u"一二三四五\n六", true)},
      {"UTF-16 BE with its mark", utf16(u"一二三四五\r\n六", false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = run(shape, c.input);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kTwoParagraphPages);
    EXPECT_EQ(r.err, "");
    // A pipe hands the mark and the units over in pieces of any size.
    const CliResult piped = runThroughPipe(shape, c.input, 7);
    EXPECT_EQ(piped.out, kTwoParagraphPages);
  }
  // A lone surrogate and a lone last byte are characters lost, not text.
  const CliResult broken =
      run(shape, utf16(u"一\xD800二", true) + std::string("\x41", 1));
  EXPECT_EQ(broken.exitCode, 0);
  EXPECT_EQ(broken.out,
            lines({"╔═╤═╗", "║〓│一║", "║　│〓║", "║　│二║", "╚═╧═╝"}));
  EXPECT_EQ(broken.err, "警告：有2个字符无法用GBK表示，已换成〓。\n");

  // GBK in, GBK out: the same pages, byte for byte.
  std::vector<std::string> args = shape;
  args.insert(args.end(), {"--encoding", "gbk"});
  const CliResult r = run(args, gbk("一二三四五\r\n六").view());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, gbk(kTwoParagraphPages).view());
}

TEST_F(ConvertCliTest, GbkInputIsTakenAsItStands) {
  // A lone LF is no paragraph end in GBK input: it takes one blank cell and
  // 二 stays in the first column. UTF-8 input turns it into a line break.
  const GbkText input = gbk("一\n二");
  const std::vector<std::string> shape = {"--columns", "2", "--chars", "3"};
  std::vector<std::string> gbkArgs = shape;
  gbkArgs.insert(gbkArgs.end(), {"--encoding", "gbk"});

  const CliResult asGbk = run(gbkArgs, input.view());
  EXPECT_EQ(asGbk.exitCode, 0);
  EXPECT_EQ(
      asGbk.out,
      gbk(lines({"╔═╤═╗", "║　│一║", "║　│　║", "║　│二║", "╚═╧═╝"})).view());

  const CliResult asUtf8 = run(shape, "一\n二");
  EXPECT_EQ(asUtf8.out,
            lines({"╔═╤═╗", "║二│一║", "║　│　║", "║　│　║", "╚═╧═╝"}));
}

TEST_F(ConvertCliTest, BothEncodingsGiveTheSamePages) {
  // The sample poem with the border whose corners (卐, GBK 85 65) carry the
  // byte of an ASCII "e": both ways must agree byte for byte.
  const std::string sample = readFile(CALVANE_TEST_DATA_DIR "/sample.txt");
  std::string crlf;
  for (char c : sample) c == '\n' ? (void)(crlf += "\r\n") : (void)(crlf += c);

  const CliResult utf8 = run({"--border", "默认3", "--columns", "3"}, sample);
  const CliResult asGbk =
      run({"--border", "默认3", "--columns", "3", "--encoding", "gbk"},
          gbk(crlf).view());
  ASSERT_EQ(utf8.exitCode, 0);
  ASSERT_EQ(asGbk.exitCode, 0);
  EXPECT_EQ(asGbk.out, gbk(utf8.out).view());
  EXPECT_EQ(testing::utf8(asGbk.out), utf8.out);
}

TEST_F(ConvertCliTest, SampleTextWithTheDefaults) {
  // Ten columns of ten characters with "默认1": the title, the poet and the
  // forty characters of the poem's line take six columns of one page.
  const CliResult r = run({CALVANE_TEST_DATA_DIR "/sample.txt"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> got;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) got.push_back(l);
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0], "╔═╤═╤═╤═╤═╤═╤═╤═╤═╤═╗\r");
  EXPECT_EQ(got[1], "║　│　│　│　│发│君│来│君│李│将║\r");
  EXPECT_EQ(got[11], "╚═╧═╧═╧═╧═╧═╧═╧═╧═╧═╝\r");
}

TEST_F(ConvertCliTest, BorderChoice) {
  // Two characters in two columns of one row: 甲 in the right column.
  const struct {
    std::vector<std::string> args;
    std::string pages;
  } cases[] = {
      {{}, lines({"╔═╤═╗", "║乙│甲║", "╚═╧═╝"})},
      {{"--border", "默认2"}, lines({"┏━┯━┓", "┃乙│甲┃", "┗━┷━┛"})},
      {{"--border=默认3"}, lines({"卐━┯━卐", "│乙┆甲│", "卐━┷━卐"})},
      // One-byte symbols are drawn as they stand; the characters still
      // land in the content cells.
      {{"--border-text", "+ - * | : | # = % ^ v"},
       lines({"+-^-*", "|乙:甲|", "#=v=%"})},
      {{"--border", "默认2", "--border-text",
        "╔ ═ ╗ ║ │ ║ ╚ ═ ╝ ╤ ╧ surplus parts"},
       lines({"╔═╤═╗", "║乙│甲║", "╚═╧═╝"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = {"--columns", "2", "--chars", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = run(args, "甲乙");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.pages);
  }
}

TEST_F(ConvertCliTest, TraditionalRunsBeforeTheCharacterTable) {
  // “ becomes 『 first, which the table then turns into ﹃; without the
  // option “ becomes ﹁.
  const auto column = [](std::string_view a, std::string_view b,
                         std::string_view c, std::string_view d,
                         std::string_view e) {
    auto row = [](std::string_view ch) { return "║" + std::string(ch) + "║"; };
    return lines({"╔═╗", row(a), row(b), row(c), row(d), row(e), "╚═╝"});
  };
  const std::string traditional = column("﹃", "這", "個", "書", "﹄");
  const std::string simplified = column("﹁", "这", "个", "书", "﹂");
  const std::vector<std::string> shape = {"--columns", "1", "--chars", "5"};

  struct Case {
    std::vector<std::string> extra;
    bool gbkMode;
    std::string pages;
  };
  for (const Case& c :
       {Case{{"--traditional"}, false, traditional},
        Case{{"--traditional", "--encoding", "gbk"}, true, traditional},
        Case{{}, false, simplified}}) {
    SCOPED_TRACE(::testing::PrintToString(c.extra));
    std::vector<std::string> args = shape;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const std::string input = "“这个书”";
    const CliResult r = run(args, c.gbkMode ? gbk(input).bytes() : input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.gbkMode ? gbk(c.pages).bytes() : c.pages);
  }
}

TEST_F(ConvertCliTest, TraditionalWays) {
  const auto column = [](std::string_view chars) {
    std::vector<std::string> rows = {"╔═╗"};
    for (std::size_t i = 0; i < chars.size(); i += 3) {
      rows.push_back("║" + std::string(chars.substr(i, 3)) + "║");
    }
    rows.push_back("╚═╝");
    std::string s;
    for (const std::string& r : rows) s += r + "\r\n";
    return s;
  };
  const struct {
    const char* option;
    const char* pages;
  } cases[] = {
      {"--traditional", "頭發面條"},  // the character table
      {"--traditional=char", "頭發面條"},
      {"--traditional=words", "頭髮麪條"},
      {"--traditional=taiwan", "頭髮麵條"},
      {"--traditional=hongkong", "頭髮麪條"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const CliResult r =
        run({"--columns", "1", "--chars", "4", c.option}, "头发面条");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, column(c.pages));
  }
  const CliResult bad = run({"--traditional=Words"}, "头发");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.starts_with(
      "calvane-convert：未知的繁体方式“Words”，请用 char、words、taiwan 或 "
      "hongkong\n"))
      << bad.err;
}

// --kinsoku moves the character before a closing mark down with it, in
// text and in the pictures drawn from the same pages; without it the mark
// tops the column.
TEST_F(ConvertCliTest, KinsokuKeepsClosingMarksOffColumnTops) {
  const std::vector<std::string> shape = {"--columns", "2", "--chars", "3"};
  const CliResult plain = run(shape, "一二三，四五");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_TRUE(plain.out.starts_with("╔═╤═╗\r\n║，│一║\r\n")) << plain.out;
  std::vector<std::string> args = shape;
  args.push_back("--kinsoku");
  const CliResult kept = run(args, "一二三，四五");
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(kept.out,
            "╔═╤═╗\r\n║三│一║\r\n║，│二║\r\n║四│　║\r\n╚═╧═╝\r\n"
            "╔═╤═╗\r\n║　│五║\r\n║　│　║\r\n║　│　║\r\n╚═╧═╝\r\n");

  // The PDF of the same: "三" stands level with "一", at the top.
  const fs::path pdf = work() / "kept.pdf";
  args.insert(args.end(), {"-o", pdf.string()});
  ASSERT_EQ(run(args, "一二三，四五").exitCode, 0);
  FILE* pipe = ::popen(
      ("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string xml;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    xml.append(buffer, n);
  ::pclose(pipe);
  if (xml.empty()) GTEST_SKIP() << "pdftotext is not installed";
  const auto top = [&xml](std::string_view glyph) {
    const std::size_t at =
        xml.find(std::string(">") + std::string(glyph) + "<");
    const std::size_t y = xml.rfind("yMin=\"", at);
    return at == std::string::npos ? -1.0 : std::stod(xml.substr(y + 6));
  };
  EXPECT_GT(top("一"), 0);
  EXPECT_EQ(top("三"), top("一")) << xml;
}

// The input arriving through a pipe in tiny, random writes gives the same
// bytes as the same input from a file: every cut a read can make (inside a
// UTF-8 sequence or a GBK pair, between CR and LF, in a byte order mark,
// between two backslashes) is carried over to the next read.
TEST_F(ConvertCliTest, PipedInTinyWritesAsFromAFile) {
  std::string utf8 = "\xEF\xBB\xBF";
  for (int i = 0; i < 6; ++i) {
    utf8 += readFile(CALVANE_TEST_DATA_DIR "/sample.txt");
    utf8 += "\\\\a\\'b\\c\r\n\r甲\r乙\n😀\xE4\xB8 ‘引’……——（括）\r\n";
  }
  std::string crlf;
  for (char c : utf8.substr(3)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::string gbkText = gbk(crlf).bytes();
  const fs::path utf8File = work() / "utf8.txt";
  const fs::path gbkFile = work() / "gbk.txt";
  writeFile(utf8File, utf8);
  writeFile(gbkFile, gbkText);
  const std::vector<std::string> shape = {"--columns", "3", "--chars", "4"};
  for (bool asGbk : {false, true}) {
    SCOPED_TRACE(asGbk ? "gbk" : "utf-8");
    std::vector<std::string> args = shape;
    if (asGbk) args.insert(args.end(), {"--encoding", "gbk"});
    std::vector<std::string> fromFile = args;
    fromFile.push_back((asGbk ? gbkFile : utf8File).string());
    const CliResult want = run(fromFile);
    ASSERT_EQ(want.exitCode, 0) << want.err;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const CliResult got = runThroughPipe(args, asGbk ? gbkText : utf8, seed);
      EXPECT_EQ(got.exitCode, 0) << got.err;
      EXPECT_EQ(got.err, want.err);
      EXPECT_TRUE(got.out == want.out) << "seed " << seed;
    }
  }
}

// A zero byte far into GBK input is found only after pages have been
// written: a named file keeps its old content and no temporary file stays;
// on standard output the pages already written stay, then the refusal.
TEST_F(ConvertCliTest, LateRefusalKeepsTheOldFile) {
  std::string input;
  while (input.size() < (std::size_t{3} << 20)) {
    input += gbk("春江潮水连海平，海上明月共潮生。\r\n").bytes();
  }
  const std::size_t nulAt = input.size();
  input += std::string("\0", 1) + gbk("尾").bytes();
  const std::string message = "输入的第" + std::to_string(nulAt + 1) +
                              "个字节是零字节，这不是GBK文本，无法转换！\n";

  const fs::path target = work() / "pages.txt";
  writeFile(target, "earlier pages");
  const CliResult toFile =
      run({"--encoding", "gbk", "-o", target.string()}, input);
  EXPECT_EQ(toFile.exitCode, 2);
  EXPECT_EQ(toFile.err, message);
  EXPECT_EQ(readFile(target), "earlier pages");
  EXPECT_EQ(listFolder(work()), std::vector<std::string>{"pages.txt"});

  const CliResult toStdout = run({"--encoding", "gbk"}, input);
  EXPECT_EQ(toStdout.exitCode, 2);
  EXPECT_EQ(toStdout.err, message);
  // Whole pages only: the first pages of the text before the zero byte.
  const std::size_t page = 4 * 11 * 12;
  const CliResult before = run({"--encoding", "gbk"}, input.substr(0, nulAt));
  EXPECT_GT(toStdout.out.size(), 0u);
  EXPECT_EQ(toStdout.out.size() % page, 0u);
  EXPECT_TRUE(before.out.starts_with(toStdout.out));
}

TEST_F(ConvertCliTest, OnlyWhatIsNoCharacterIsReplacedAndCounted) {
  // An emoji and the euro sign (a single byte in code page 936, shown
  // half-width: a space keeps the column) are kept; U+0000 and a byte that
  // starts no UTF-8 sequence are not characters of a text.
  const CliResult r =
      run({"--columns", "1", "--chars", "6"}, std::string("中😀文€\0\xFF", 15));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, lines({"╔═╗", "║中║", "║😀║", "║文║", "║€ ║", "║〓║", "║〓║",
                          "╚═╝"}));
  EXPECT_EQ(r.err, "警告：有2个字符无法用GBK表示，已换成〓。\n");
}

// The cells of pages of one column, in order, the blank ones left out.
std::string cellsOfOneColumn(std::string_view pages) {
  std::string cells;
  constexpr std::string_view kSide = "║";
  while (!pages.empty()) {
    std::string_view line = pages.substr(0, pages.find("\r\n"));
    pages.remove_prefix(std::min(pages.size(), line.size() + 2));
    if (!line.starts_with(kSide)) continue;
    line.remove_prefix(kSide.size());
    line.remove_suffix(kSide.size());
    if (line != "　") cells += line;
  }
  return cells;
}

TEST_F(ConvertCliTest, CharactersGbkCannotHoldAreKeptInUtf8AndGb18030) {
  const std::string_view kept[] = {
      "䕷",            // Extension A
      "𤩪",            // Extension B
      "𰀀",          // Extension G
      "・",            // the katakana middle dot of names
      "😀",             // an emoji
      "\xEE\x80\x80",  // U+E000, GBK's first user-defined code
      "\xEE\x93\x85",  // U+E4C5, the user-defined code FE FE itself
  };
  for (std::string_view c : kept) {
    const std::string input = "中" + std::string(c) + "文\n";
    const std::string expected =
        lines({"╔═╗", "║中║", "║" + std::string(c) + "║", "║文║", "╚═╝"});
    const std::vector<std::string> shape = {"--columns", "1", "--chars", "3"};
    const CliResult fromUtf8 = run(shape, input);
    EXPECT_EQ(fromUtf8.out, expected) << c;
    EXPECT_EQ(fromUtf8.err, "") << c;
    // GB18030 through a pipe, read in pieces that cut the four-byte codes.
    std::vector<std::string> gbArgs = shape;
    gbArgs.insert(gbArgs.end(), {"--encoding", "gb18030"});
    const CliResult fromGb18030 = runThroughPipe(
        gbArgs, testing::iconvText("GB18030", "UTF-8", input), 7);
    EXPECT_EQ(fromGb18030.out, testing::iconvText("GB18030", "UTF-8", expected))
        << c;
    EXPECT_EQ(fromGb18030.err, "") << c;
  }
}

TEST_F(ConvertCliTest, FiveThousandDistinctRareCharactersAreKept) {
  // Extension B from U+20000, between long runs of common text so that the
  // input takes several blocks of the read-ahead.
  std::string rare;
  for (char32_t c = 0x20000; c < 0x20000 + 5000; ++c) appendUtf8(rare, c);
  std::string common;
  for (int i = 0; i < 60000; ++i) common += "中文";
  const std::string input = common + rare + common + rare;
  const CliResult r = run({"--columns", "1", "--chars", "50"}, input);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(cellsOfOneColumn(r.out) == input);
  // Many columns a page: every character is there once for each time the
  // input holds it.
  const CliResult wide = run({"--columns", "40", "--chars", "30"}, input);
  for (std::size_t at = 0; at < rare.size(); at += 4) {
    const std::string_view c = std::string_view(rare).substr(at, 4);
    const std::size_t first = wide.out.find(c);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(wide.out.find(c, first + 4), std::string::npos);
  }
}

TEST_F(ConvertCliTest, RefusedInputLeavesTheOutputFileUntouched) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;  // the whole of standard error
  } cases[] = {
      {{"--columns", "0"}, "中", "竖行数不能小于1！"},
      {{"--columns", "abc", "--chars", "0"}, "中", "竖行数不能小于1！"},
      // Passes the 1e-7 tolerance but truncates to 0.
      {{"--columns", "0.99999995"}, "中", "竖行数不能小于1！"},
      // 2^32 + 1 would wrap around to one column; no such page fits.
      {{"--columns", "4294967297"},
       "中",
       "页面太大，请减少竖行数或每竖行字数！"},
      {{"--columns", "0"}, "", "竖行数不能小于1！"},
      // NaN and the infinities, as the page shape reads them.
      {{"--columns", "nan"}, "中", "竖行数不能小于1！"},
      {{"--chars", "1e999"}, "中", "页面太大，请减少竖行数或每竖行字数！"},
      {{"--chars", "0.5"}, "中", "每竖行字数不能小于1！"},
      // Said as a command line says it, not as the window does.
      {{}, "", "输入中没有要转换的文本！"},
      {{"--encoding", "gbk"}, "", "输入中没有要转换的文本！"},
      {{}, "\xEF\xBB\xBF", "输入中没有要转换的文本！"},
      {{"--border-text", "╔ ═ ╗ ║ │ ║ ╚ ═ ╝ ╤"},
       "中",
       "所选边框的设置不完整，请重新选择边框！"},
      {{"--border-text", ""}, "中", "所选边框的设置不完整，请重新选择边框！"},
      // A line break or an escape in a symbol would break every page.
      {{"--border-text", "╔ ═ ╗ ║ │ ║ ╚ ═ ╝ ╤ ╧\r\n"},
       "中",
       "边框的符号中不能有控制字符（换行、制表符、Esc 等）！"},
      {{"--border-text", "╔ ═ ╗ ║ │ ║ ╚ ═ \x1b[2J ╤ ╧"},
       "中",
       "边框的符号中不能有控制字符（换行、制表符、Esc 等）！"},
      {{"--columns", "100000", "--chars", "100000"},
       "中",
       "页面太大，请减少竖行数或每竖行字数！"},
      // The memory one page may take: 3 bytes of input made 3.5 GB.
      {{"--columns", "16000", "--chars", "16000"},
       "中",
       "页面太大，请减少竖行数或每竖行字数！"},
      {{"--columns", "501", "--chars", "500"},
       "中",
       "页面太大，请减少竖行数或每竖行字数！"},
      {{"--encoding", "gbk"},
       std::string("\xD6\xD0\0", 3),
       "输入的第3个字节是零字节，这不是GBK文本，无法转换！"},
  };
  const fs::path target = work() / "pages.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " on " +
                 ::testing::PrintToString(c.input));
    writeFile(target, "earlier pages");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", target.string()});
    const CliResult r = run(args, c.input);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(target), "earlier pages");
    EXPECT_EQ(listFolder(work()), std::vector<std::string>{"pages.txt"});
  }
}

TEST_F(ConvertCliTest, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {"--bogus"},
      {"--columns"},
      {"-o"},
      {"-o", ""},
      {"a.txt", "b.txt"},
      {"--encoding", "latin1"},
      {"--border", "默认4"},
      {"--border", "默认1 "},
      {"--traditional=yes"},
      {"--traditional="},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliResult r = run(args, "中");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The one line that says what is wrong, and where the rest is said.
    EXPECT_TRUE(r.err.starts_with("calvane-convert：")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n用 --help 查看全部选项\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }

  const CliResult help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("用法：calvane-convert")) << help.out;
  EXPECT_EQ(help.err, "");

  // The version is the project's, as CMake sets it.
  const CliResult version = run({"--version"}, "not read");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "calvane-convert " CALVANE_VERSION "\n");
}

// The borders the window stored are found in the settings folder the
// window uses: beside a program run from a folder of its own, in the
// user's folder for an installed one. Pictures get them too, though their
// drawer lives elsewhere.
TEST_F(ConvertCliTest, CustomBordersFromTheWindowsSettingsFolder) {
  const std::string stored = gbk("[星框]\r\n自定义=★ ━ ★ ┃ │ ┃ ★ ━ ★ ┯ ┷\r\n"
                                 "[半]\r\n自定义=╔ ═ ╗\r\n"
                                 "[\x1b[2J清]\r\n自定义=╔ ═ ╗\r\n")
                                 .bytes();
  const fs::path own = root_ / "program";
  const fs::path installed = root_ / "prefix" / "bin";
  const fs::path config = root_ / "config";
  const fs::path entry = root_ / "prefix" / fs::path(desktopEntryPath());
  fs::create_directories(own);
  fs::create_directories(installed);
  fs::create_directories(entry.parent_path());
  writeFile(entry, "[Desktop Entry]\n");
  fs::create_directories(config / "calvane");
  writeFile(own / "自定义配置.ini", stored);
  writeFile(config / "calvane" / "自定义配置.ini", stored);
  testing::ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const fs::path drawer =
      fs::path(CALVANE_CONVERT_BINARY).parent_path() / "calvane-render-pages";

  for (const fs::path& folder : {own, installed}) {
    SCOPED_TRACE(folder.string());
    fs::copy_file(CALVANE_CONVERT_BINARY, folder / "calvane-convert");
    program_ = (folder / "calvane-convert").string();

    const CliResult list = run({"--list-borders"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // A name's escape is shown, not sent to the terminal.
    EXPECT_EQ(list.out, "默认1\n默认2\n默认3\n星框\n半\n\\x1b[2J清\n");

    const CliResult framed =
        run({"--columns", "2", "--chars", "1", "--border", "星框"}, "甲乙");
    EXPECT_EQ(framed.exitCode, 0) << framed.err;
    EXPECT_EQ(framed.out, lines({"★━┯━★", "┃乙│甲┃", "★━┷━★"}));
    // A built-in's name is the built-in, whatever the file holds.
    const CliResult builtIn = run({"--border", "默认2"}, "甲");
    EXPECT_TRUE(builtIn.out.starts_with("┏")) << builtIn.out;

    const CliResult incomplete = run({"--border", "半"}, "甲");
    EXPECT_EQ(incomplete.exitCode, 2);
    EXPECT_EQ(incomplete.err, "所选边框的设置不完整，请重新选择边框！\n");
    for (const char* format : {"text", "png"}) {
      const CliResult unknown =
          run({"--border", "星", "--format", format}, "甲");
      EXPECT_EQ(unknown.exitCode, 2);
      EXPECT_NE(unknown.err.find("--list-borders"), std::string::npos)
          << unknown.err;
    }
  }
  // A file that cannot be read is said to be so, not that no such border
  // exists.
  {
    const fs::path blocked = root_ / "blocked";
    fs::create_directories(blocked / "自定义配置.ini");
    fs::copy_file(CALVANE_CONVERT_BINARY, blocked / "calvane-convert");
    program_ = (blocked / "calvane-convert").string();
    for (const char* format : {"text", "pdf"}) {
      const CliResult r = run({"--border", "星框", "--format", format}, "甲");
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_TRUE(
          r.err.starts_with("calvane-convert：无法读取自定义边框的文件“" +
                            (blocked / "自定义配置.ini").string() +
                            "”：Is a directory，找不到边框“星框”"))
          << r.err;
    }
  }
  // Nothing was made beside either program: the converter only reads.
  EXPECT_EQ(listFolder(own),
            (std::vector<std::string>{"calvane-convert", "自定义配置.ini"}));
  EXPECT_EQ(listFolder(installed), std::vector<std::string>{"calvane-convert"});

  // The picture of a custom border is the picture of its symbols.
  if (!fs::exists(drawer)) GTEST_SKIP() << "built without the render layer";
  fs::create_symlink(drawer, own / "calvane-render-pages");
  program_ = (own / "calvane-convert").string();
  const std::vector<std::string> shape = {"--columns", "2",     "--chars",
                                          "1",         "--dpi", "72"};
  auto byName = shape, byText = shape;
  byName.insert(byName.end(),
                {"--border", "星框", "-o", (work() / "a.png").string()});
  byText.insert(byText.end(), {"--border-text", "★ ━ ★ ┃ │ ┃ ★ ━ ★ ┯ ┷", "-o",
                               (work() / "b.png").string()});
  EXPECT_EQ(run(byName, "甲乙").exitCode, 0);
  EXPECT_EQ(run(byText, "甲乙").exitCode, 0);
  EXPECT_FALSE(readFile(work() / "a-001.png").empty());
  EXPECT_EQ(readFile(work() / "a-001.png"), readFile(work() / "b-001.png"));
}

// A path that names a named pipe (or a device, such as /dev/null) is written
// as standard output is, and stays what it was: replacing it with a file
// would take /dev/null away from every program, as root.
TEST_F(ConvertCliTest, PipeAtTheOutputPathIsWrittenNotReplaced) {
  const fs::path fifo = work() / "pages.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const bool pictures = fs::exists(
      fs::path(CALVANE_CONVERT_BINARY).parent_path() / "calvane-render-pages");
  for (const bool pdf : {false, true}) {
    if (pdf && !pictures) continue;
    std::string received;
    std::thread reader([&] { received = readFile(fifo); });
    std::vector<std::string> args = {"-o", fifo.string()};
    if (pdf) args.insert(args.end(), {"--format", "pdf"});
    const CliResult r = run(args, "甲乙");
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    if (pdf) {
      EXPECT_TRUE(received.starts_with("%PDF-"));
    } else {
      EXPECT_EQ(received, run({}, "甲乙").out);
    }
  }
  EXPECT_EQ(listFolder(work()), std::vector<std::string>{"pages.fifo"});
}

TEST_F(ConvertCliTest, FilesInAndOut) {
  const fs::path input = work() / "in.txt";
  const fs::path output = work() / "out.txt";
  writeFile(input, "甲乙");
  const std::string pages = lines({"╔═╤═╗", "║乙│甲║", "╚═╧═╝"});
  const std::vector<std::string> shape = {"--columns", "2", "--chars", "1"};

  // A file in, a new file and then an existing one out.
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> args = shape;
    args.insert(args.end(), {"-o", output.string(), input.string()});
    const CliResult r = run(args, "standard input is not read");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(output), pages);
  }
  EXPECT_EQ(listFolder(work()),
            (std::vector<std::string>{"in.txt", "out.txt"}));

  // Files that cannot be read or written: a message naming the file,
  // exit 1, and no file made or changed.
  fs::remove(output);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string named;
  } failures[] = {
      {"missing input",
       {(work() / "none.txt").string(), "-o", output.string()},
       "none.txt"},
      {"input is a folder",
       {work().string(), "-o", output.string()},
       work().string()},
      {"output folder missing",
       {input.string(), "-o", (work() / "no" / "out.txt").string()},
       "out.txt"},
      {"output is a folder",
       {input.string(), "-o", work().string()},
       work().string()},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    const CliResult r = run(f.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(f.named), std::string::npos) << r.err;
    EXPECT_EQ(listFolder(work()), std::vector<std::string>{"in.txt"});
  }

  // Standard output that cannot take the pages is a failure, not success.
  const CliResult full = run({input.string()}, {}, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("标准输出"), std::string::npos) << full.err;

  // A full disk is said to be one, in every format.
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages"))
    return;
  for (const char* format : {"text", "pdf"}) {
    const CliResult r =
        run({input.string(), "--format", format, "-o", "/dev/full"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "calvane-convert：无法写入文件“/dev/full”：No space left on "
              "device\n");
  }
}

// The width of a PNG file's image, from its header.
uint32_t pngWidth(const std::string& png) {
  if (png.size() < 24 || !png.starts_with("\x89PNG")) return 0;
  uint32_t w = 0;
  for (int i = 16; i < 20; ++i) w = w << 8 | static_cast<unsigned char>(png[i]);
  return w;
}

// Pictures of the worked example's two pages in every format, the format
// from --format or from the extension of -o; the PDF also to standard
// output. The pictures themselves are checked by the render tests.
TEST_F(ConvertCliTest, PicturesInEveryFormat) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  const std::vector<std::string> shape = {"--columns", "2", "--chars", "3"};
  const std::string input = "一二三四五\n六";
  const auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> args = shape;
    args.insert(args.end(), more);
    return args;
  };

  CliResult r = run(with({"-o", (work() / "ex.PDF").string()}), input);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string pdf = readFile(work() / "ex.PDF");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/Type /Pages /Count 2 "), std::string::npos);

  {
    // No display at all, and a session's platform that would need one.
    const ScopedEnvironment env({{"QT_QPA_PLATFORM", "xcb"},
                                 {"DISPLAY", nullptr},
                                 {"WAYLAND_DISPLAY", nullptr}});
    r = run(with({"--format", "pdf"}), input);
  }
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("%PDF-"));
  EXPECT_NE(r.out.find("/Type /Pages /Count 2 "), std::string::npos);

  // 122.5 points square: 245 pixels at 144 dpi.
  r = run(with({"-o", (work() / "ex.png").string(), "--dpi", "144"}), input);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const uint32_t width = pngWidth(readFile(work() / "ex-001.png"));
  EXPECT_EQ(width, 245u);
  r = run(with({"-o", (work() / "big.png").string(), "--dpi=288"}), input);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pngWidth(readFile(work() / "big-002.png")), 2 * width);

  r = run(with({"--format", "svg", "-o", (work() / "ex").string(), "--paper",
                "A5", "--landscape", "--punctuation", "centre", "--font-size",
                "20", "--text-colour", "#C00000", "--frame-colour", "#000080",
                "--paper-colour", "#fffff0", "--font", "Noto Serif CJK TC"}),
          input);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"ex-001.svg", "ex-002.svg"}) {
    const std::string svg = readFile(work() / name);
    EXPECT_NE(svg.find("<svg"), std::string::npos) << name;
    EXPECT_EQ(svg.find("<text"), std::string::npos) << name;
    EXPECT_NE(svg.find("#fffff0"), std::string::npos) << name;
  }

  // Other extensions stay text.
  r = run(with({"-o", (work() / "ex.txt").string()}), input);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(readFile(work() / "ex.txt"), kTwoParagraphPages);
  EXPECT_EQ(listFolder(work()),
            (std::vector<std::string>{"big-001.png", "big-002.png",
                                      "ex-001.png", "ex-001.svg", "ex-002.png",
                                      "ex-002.svg", "ex.PDF", "ex.txt"}));
}

// The book style: eight columns of twenty-one characters per half-leaf
// unless the shape is given, a leaf (A4 turned) or a half-leaf (A5) per
// page, and the series of pictures named as in the grid style.
TEST_F(ConvertCliTest, BookStyleLeavesOnTheirPaper) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  std::string input;
  for (int i = 0; i < 400; ++i) input += "文";  // 336 cells to a leaf
  const auto pages = [](const std::string& pdf) {
    const auto at = pdf.find("/Type /Pages /Count ");
    return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 20);
  };
  const fs::path pdf = work() / "book.pdf";
  CliResult r = run({"--style", "book", "-o", pdf.string()}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string bytes = readFile(pdf);
  EXPECT_EQ(pages(bytes), 2);
  EXPECT_NE(bytes.find("/MediaBox [0 0 842 595 ]"), std::string::npos);

  r = run({"--style", "book", "--leaf", "half", "-o", pdf.string()}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bytes = readFile(pdf);
  EXPECT_EQ(pages(bytes), 4);
  EXPECT_NE(bytes.find("/MediaBox [0 0 420 595 ]"), std::string::npos);

  r = run({"--style", "book", "--columns", "2", "--chars", "10", "--paper",
           "fit", "--frame", "single", "--no-rules", "--fish-tail", "double",
           "--mouth", "black", "-o", pdf.string()},
          input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pages(readFile(pdf)), 10);

  fs::remove(pdf);
  r = run(
      {"--style", "book", "--dpi", "36", "-o", (work() / "leaf.png").string()},
      input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(listFolder(work()),
            (std::vector<std::string>{"leaf-001.png", "leaf-002.png"}));
}

// Either half of the book's shape given alone takes the book's default for
// the other (8 columns of 21), not the text pages'.
TEST_F(ConvertCliTest, BookShapeGivenByHalves) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  const auto pages = [](const std::string& pdf) {
    const auto at = pdf.find("/Type /Pages /Count ");
    return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + 20);
  };
  std::string input;
  for (int i = 0; i < 168; ++i) input += "文";
  const fs::path pdf = work() / "book.pdf";
  // 168 = 2 half-leaves of 4 columns of 21: one leaf, where columns of 10
  // would need three.
  CliResult r =
      run({"--style", "book", "--columns", "4", "-o", pdf.string()}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pages(readFile(pdf)), 1);
  // 8 columns of 21 hold 336 a leaf, so 400 take two leaves, where the
  // text pages' 10 columns would hold them in one.
  input.clear();
  for (int i = 0; i < 400; ++i) input += "文";
  r = run({"--style", "book", "--chars", "21", "-o", pdf.string()}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pages(readFile(pdf)), 2);
}

// A book file carries its settings in a block at its head: the command line
// wins over it, a bad block is refused by its line before anything is
// written, and standard input may hold the block as a file does.
TEST_F(ConvertCliTest, BookFilesCarryTheirSettings) {
  const std::string block =
      "---\nstyle: grid\ncolumns: 2\nchars: 3\nborder: 默认2\n---\n";
  const fs::path book = work() / "book.txt";
  writeFile(book, block + "甲乙丙丁\n");
  CliResult r = run({book.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const CliResult plain = run(
      {"--columns", "2", "--chars", "3", "--border", "默认2"}, "甲乙丙丁\n");
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(runThroughPipe({}, block + "甲乙丙丁\n", 7).out, plain.out);
  EXPECT_EQ(run({}, "\xEF\xBB\xBF" + block + "甲乙丙丁\n").out, plain.out);
  // The command line wins.
  r = run({"--chars", "4", book.string()});
  EXPECT_EQ(r.out, run({"--columns", "2", "--chars", "4", "--border", "默认2"},
                       "甲乙丙丁\n")
                       .out);
  // GB18030 and UTF-16 books, the block's values decoded as the text is.
  const std::string gb =
      "---\nborder: \xC4\xAC\xC8\xCF"
      "2\n"
      "columns: 2\nchars: 3\n---\n\xBC\xD7\xD2\xD2\xB1\xFB"
      "\xB6\xA1\n";
  EXPECT_EQ(run({"--encoding", "gb18030"}, gb).out,
            run({"--encoding", "gb18030", "--columns", "2", "--chars", "3",
                 "--border", "默认2"},
                "\xBC\xD7\xD2\xD2\xB1\xFB\xB6\xA1\n")
                .out);
  std::string utf16 = "\xFF\xFE";
  for (const char16_t u :
       std::u16string(u"---\nchars: 3\ncolumns: 2\n---\n甲乙丙丁\n")) {
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  EXPECT_EQ(run({}, utf16).out,
            run({"--columns", "2", "--chars", "3"}, "甲乙丙丁\n").out);

  // A bad block: refused with its line, the old output left alone.
  const fs::path out = work() / "pages.txt";
  writeFile(out, "earlier pages");
  for (const auto& [text, message] :
       std::vector<std::pair<std::string, std::string>>{
           {"---\ncolumns: 2\ntitel: 论语\n---\n甲\n",
            "calvane-convert：第3行：未知的设置“titel”\n"},
           {"---\ncolumns: 2\n甲\n",
            "calvane-convert：第1行：设置块没有用一行“---”结束（设置块最多 64 "
            "KiB）；文本不是以设置块开头的话，第一行不能是“---”\n"}}) {
    SCOPED_TRACE(text);
    r = run({"-o", out.string()}, text);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(readFile(out), "earlier pages");
  }

  // A book style block: pictures, and text output refused in the style's
  // words unless the command line asks for the text pages.
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    return;
  }
  writeFile(book,
            "---\nstyle: book\ntitle: 论语\nauthor: 孔子弟子\n---\n子曰\n");
  r = run({book.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.starts_with("calvane-convert：刻本只能画成 PDF")) << r.err;
  r = run({"--style", "grid", "--columns", "1", "--chars", "2", book.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("子"), std::string::npos);
  const fs::path pdf = work() / "book.pdf";
  for (bool piped : {false, true}) {
    fs::remove(pdf);
    r = piped ? runThroughPipe({"-o", pdf.string()}, readFile(book), 3)
              : run({book.string(), "-o", pdf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The title reaches the PDF's information (UTF-16, big-endian, in hex).
    EXPECT_NE(readFile(pdf).find("/Title <FEFF8BBA8BED>"), std::string::npos);
  }
  r = run({book.string(), "--title", "孟子", "-o", pdf.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(readFile(pdf).find("/Title <FEFF5B5F5B50>"), std::string::npos);
}

// The text pages leave every markup as the characters it is made of, byte
// for byte, the faults the book style refuses too; the book style refuses
// them by the book file's line, after its settings block, whether it reads
// the file or standard input, and touches no file.
TEST_F(ConvertCliTest, MarkupIsTextOnTextPagesAndRefusedByItsLineInBooks) {
  const std::string marked =
      "〖专：王〗〖圈：甲〗〖点：乙〗〖批：丙〗〖眉：丁〗〖抬：2〗〖换叶〗"
      "〖换半叶〗〖尾：终〗《书》〈篇〉【注｜文】〖批〗〖眉：【】〗〖专";
  const CliResult r = run({"--columns", "1", "--chars", "100"}, marked);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(
      cellsOfOneColumn(r.out),
      "〖专：王〗〖圈：甲〗〖点：乙〗〖批：丙〗〖眉：丁〗〖抬：２〗〖换叶〗"
      "〖换半叶〗〖尾：终〗︽书︾〈篇〉︻注｜文︼〖批〗〖眉：︻︼〗〖专");

  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    return;
  }
  const fs::path book = work() / "book.txt";
  const std::string text = "---\ntitle: 书\n---\n一〖专：甲〗\n二〖批：乙\n";
  writeFile(book, text);
  const fs::path pdf = work() / "book.pdf";
  for (const bool piped : {false, true}) {
    const CliResult refused =
        piped ? runThroughPipe({"--style", "book", "-o", pdf.string()}, text, 5)
              : run({"--style", "book", "-o", pdf.string(), book.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "第5行第2字的“〖批”没有对应的“〗”，请补上或删去！\n");
    EXPECT_FALSE(fs::exists(pdf));
  }
}

// calvane-render-pages says how it is used, as calvane-convert does.
TEST_F(ConvertCliTest, RenderProgramHelp) {
  const fs::path program =
      fs::path(CALVANE_CONVERT_BINARY).parent_path() / "calvane-render-pages";
  if (!fs::exists(program)) GTEST_SKIP() << "built without the render layer";
  program_ = program.string();
  const CliResult help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("用法：calvane-convert")) << help.out;
  EXPECT_EQ(help.err, "");
}

// Refused options of pictures and refused input: the message, exit 2, and
// the files that were there as they were.
TEST_F(ConvertCliTest, RefusedPicturesLeaveFilesAlone) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  const fs::path pdf = work() / "pages.pdf";
  const fs::path png = work() / "pages-001.png";
  const std::string toPng = (work() / "pages.png").string();
  // Seals that are refused: none, no picture, too many pixels, too large.
  const fs::path seals = work().parent_path() / "seals";
  fs::create_directory(seals);
  const std::string noSeal = (seals / "none.png").string();
  const std::string textSeal = (seals / "seal.png").string();
  writeFile(textSeal, "not a picture");
  const std::string wideSeal = (seals / "wide.svg").string();
  writeFile(wideSeal,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8001 "
            "10\"><rect width=\"8001\" height=\"10\"/></svg>");
  const std::string hugeSeal = (seals / "huge.svg").string();
  writeFile(hugeSeal, "<svg/>");
  fs::resize_file(hugeSeal, 20'000'001);
  const std::string book = "--style=book";
  std::string longColophon;
  for (int i = 0; i < 145; ++i) longColophon += "刊";
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string message;  // the first line of standard error
  } cases[] = {
      {{book, "--seal", noSeal, "-o", pdf.string()},
       "中",
       "calvane-convert：找不到印章文件“" + noSeal + "”"},
      {{book, "--seal", textSeal + "@last", "-o", toPng},
       "中",
       "calvane-convert：印章文件“" + textSeal + "”不是 PNG 或 SVG 图片"},
      {{book, "--seal", wideSeal, "-o", pdf.string()},
       "中",
       "calvane-convert：印章图片“" + wideSeal + "”太大，每边最多 8000 像素"},
      {{book, "--seal", hugeSeal, "-o", pdf.string()},
       "中",
       "calvane-convert：印章文件“" + hugeSeal + "”太大，最大 20 MB"},
      {{book, "--seal", wideSeal + "@corner", "-o", pdf.string()},
       "中",
       "calvane-convert：找不到印章文件“" + wideSeal + "@corner”"},
      {{book, "--title", "论语", "--seal", wideSeal + "@title", "-o",
        pdf.string()},
       "中",
       "calvane-convert：印章“" + wideSeal +
           "@title”盖在书名页上，请加上 --front title 或 full"},
      {{book, "--preset", "tang", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的版本样式“tang”，请用 siku、zhonghua 或 wusi"},
      {{book, "--note-font", "No Such Family", "-o", pdf.string()},
       "中",
       "calvane-convert：没有安装名为“No Such Family”的字体"},
      {{book, "--imposition", "fold", "--leaf", "half", "-o", pdf.string()},
       "中",
       "calvane-convert：拼版方式“fold”每张纸印一整叶，不能与 --leaf half "
       "同用"},
      {{book, "--seal-opacity", "0", "-o", pdf.string()},
       "中",
       "calvane-convert：印章浓淡“0”不对，请用 0.1 到 1 之间的数"},
      // The book's texts too long for their places, with what fits.
      {{book, "--front", "title", "--title", "论语", "--colophon", longColophon,
        "-o", pdf.string()},
       "中",
       "牌记太长，框里最多放得下8行、每行18个字（共144个字）！"},
      {{book, "--centre-foot", "一二三四五六七八九十甲", "-o", pdf.string()},
       "中",
       "版心下方的文字太长，最多放得下10个字！"},
      {{book, "--title", "一二三四五六七八九十甲乙", "-o", pdf.string()},
       "中",
       "书名在版心里太长，最多放得下11个字！"},
      {{book, "--front", "full", "-o", pdf.string()},
       "中",
       "书名页要有书名，请用 --title 给出"},
      {{book, "--colophon", "某某堂刊", "-o", toPng},
       "中",
       "牌记印在书名页的背面，请加上 --front title 或 full"},
      {{"--font", "No Such Family", "-o", pdf.string()},
       "中",
       "calvane-convert：没有安装名为“No Such Family”的字体"},
      {{"--text-colour", "red", "-o", pdf.string()},
       "中",
       "calvane-convert：颜色“red”不对，请用 #rrggbb 的形式，例如 #c00000"},
      {{"--paper-colour", "#12345", "-o", pdf.string()},
       "中",
       "calvane-convert：颜色“#12345”不对，请用 #rrggbb 的形式，例如 #c00000"},
      {{"--dpi", "35", "-o", png.string()},
       "中",
       "calvane-convert：分辨率“35”不对，请用 36 到 1200 之间的整数"},
      {{"--dpi", "1201", "-o", png.string()},
       "中",
       "calvane-convert：分辨率“1201”不对，请用 36 到 1200 之间的整数"},
      {{"--dpi", "3e2", "-o", png.string()},
       "中",
       "calvane-convert：分辨率“3e2”不对，请用 36 到 1200 之间的整数"},
      {{"--font-size", "200", "-o", pdf.string()},
       "中",
       "calvane-convert：字号“200”不对，请用 4 到 144 之间的磅数"},
      // NaN fails every comparison, so a range check must be written for it.
      {{"--font-size", "nan", "-o", pdf.string()},
       "中",
       "calvane-convert：字号“nan”不对，请用 4 到 144 之间的磅数"},
      {{"--font-size", "-inf", "-o", png.string()},
       "中",
       "calvane-convert：字号“-inf”不对，请用 4 到 144 之间的磅数"},
      // "$" of a pattern also matches before a last line break, which the
      // message shows rather than obeys.
      {{"--text-colour", "#ffffff\n", "-o", pdf.string()},
       "中",
       "calvane-convert：颜色“#ffffff\\x0a”不对，请用 #rrggbb 的形式，例如 "
       "#c00000"},
      {{"--paper", "A3", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的纸张“A3”，请用 A4、A5、B5、letter 或 fit"},
      {{"--punctuation", "left", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的标点位置“left”，请用 corner、centre、judou 或 "
       "none"},
      {{"--punctuation", "judou", "-o", pdf.string()},
       "中",
       "calvane-convert：标点方式“judou”只用于刻本，请加上 --style book"},
      {{"--style", "book", "--note-size", "nan", "-o", pdf.string()},
       "中",
       "calvane-convert：夹注字号“nan”不对，请用 0.3 到 0.9 "
       "之间的数（正文字号的几分之几）"},
      {{"--style", "book", "--judou-colour", "red", "-o", pdf.string()},
       "中",
       "calvane-convert：颜色“red”不对，请用 #rrggbb 的形式，例如 #c00000"},
      {{"--note-colour", "#000000", "-o", pdf.string()},
       "中",
       "calvane-convert：选项“--note-colour”只用于刻本，请加上 --style book"},
      {{"--style", "book", "-o", pdf.string()},
       "一\n二【注",
       "第2行第2字的“【”没有对应的“】”，请补上或删去！"},
      {{"--style", "book", "-o", toPng},
       "注】",
       "第1行第2字的“】”前面没有对应的“【”！"},
      {{"--format", "jpg"},
       "中",
       "calvane-convert：未知的格式“jpg”，请用 text、pdf、png 或 svg"},
      {{"--format", "png"},
       "中",
       "calvane-convert：PNG 和 SVG 每页一个文件，请用 -o 指定文件名"},
      {{"--format", "svg"},
       "中",
       "calvane-convert：PNG 和 SVG 每页一个文件，请用 -o 指定文件名"},
      {{"--dpi", "300"},
       "中",
       "calvane-convert：选项“--dpi”只用于图片，请用 --format pdf、png 或 svg"},
      {{"--format", "text", "--landscape", "-o", pdf.string()},
       "中",
       "calvane-convert：选项“--landscape”只用于图片，请用 --format pdf、png "
       "或 svg"},
      {{"--style", "book", "-o", (work() / "pages.txt").string()},
       "中",
       "calvane-convert：刻本只能画成 PDF、PNG 或 SVG，请用 --format pdf、png "
       "或 svg，或用 -o 给出 .pdf、.png 或 .svg 文件"},
      {{"--style", "scroll", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的页面式样“scroll”，请用 grid 或 book"},
      {{"--style", "book", "--frame", "triple", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的版框“triple”，请用 double、single 或 sides"},
      {{"--style=book", "--fish-tail=three", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的鱼尾“three”，请用 single、double 或 none"},
      {{"--style", "book", "--mouth", "red", "-o", pdf.string()},
       "中",
       "calvane-convert：未知的版口“red”，请用 white 或 black"},
      {{"--style", "book", "--leaf", "quarter", "-o", toPng},
       "中",
       "calvane-convert：未知的分页方式“quarter”，请用 whole 或 half"},
      {{"--style", "book", "--no-rules=yes", "-o", pdf.string()},
       "中",
       "calvane-convert：选项“--no-rules”不带参数"},
      {{"--title", "论语", "-o", pdf.string()},
       "中",
       "calvane-convert：选项“--title”只用于刻本，请加上 --style book"},
      {{"--style", "book", "-o", pdf.string()}, "", "输入中没有要转换的文本！"},
      // Text, but nothing to draw.
      {{"--style", "book", "-o", pdf.string()},
       "【】\n",
       "文中没有可画的字，没有页面！"},
      {{"--style", "book", "-o", toPng},
       "【】\n",
       "文中没有可画的字，没有页面！"},
      {{"--style", "book", "--columns", "101", "-o", pdf.string()},
       "中",
       "刻本每半叶最多100行、每行最多100字！"},
      {{"-o", pdf.string()}, "", "输入中没有要转换的文本！"},
      {{"-o", toPng}, "", "输入中没有要转换的文本！"},
      {{"--columns", "0", "-o", toPng}, "中", "竖行数不能小于1！"},
      {{"--encoding", "gbk", "-o", pdf.string()},
       std::string("\xD6\xD0\0", 3),
       "输入的第3个字节是零字节，这不是GBK文本，无法转换！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    fs::remove(work() / "pages.txt");
    writeFile(pdf, "earlier pdf");
    writeFile(png, "earlier png");
    const CliResult r = run(c.args, c.input);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(pdf), "earlier pdf");
    EXPECT_EQ(readFile(png), "earlier png");
    EXPECT_EQ(listFolder(work()),
              (std::vector<std::string>{"pages-001.png", "pages.pdf"}));
  }
}

// Pages beyond the memory a page may take are refused before any file is
// touched, also where the bound is the picture's own.
TEST_F(ConvertCliTest, PicturesBeyondTheMemoryBoundAreRefused) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  std::string full;  // a page of 150 by 150 characters, each drawn
  for (int i = 0; i < 150 * 150; ++i) full += "中";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
    std::string input = "中";
  } cases[] = {
      {{"--columns", "4000", "--chars", "4000", "--format", "pdf"},
       2,
       "页面太大，请减少竖行数或每竖行字数！\n"},
      {{"--columns", "150", "--chars", "150", "-o",
        (work() / "p.svg").string()},
       1,
       "calvane-convert：页面太大，SVG "
       "每页最多画约两万个字，请减少竖行数或每竖行"
       "字数，或改用 PDF、PNG！\n",
       full},
      // Once an int's overflow, now plainly too large.
      {{"--columns", "500", "--chars", "500", "--font-size", "144", "--dpi",
        "1200", "-o", (work() / "p.png").string()},
       1,
       "calvane-convert：第1页的图片太大（3009000×1512000像素），请减小字号或分"
       "辨率！\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult r = run(c.args, c.input);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(listFolder(work()).empty());
  }
}

// One rule for the name after -o, whatever the format: "-" is standard
// output; a symbolic link keeps pointing where it did and its target is
// written, made when missing; a loop of links is refused.
TEST_F(ConvertCliTest, OneRuleForOutputNamesInEveryFormat) {
  const bool pictures = fs::exists(
      fs::path(CALVANE_CONVERT_BINARY).parent_path() / "calvane-render-pages");
  for (const char* format : {"text", "pdf", "png"}) {
    if (std::string_view(format) != "text" && !pictures) continue;
    SCOPED_TRACE(format);
    fs::remove_all(work());
    fs::create_directory(work());
    const std::vector<std::string> args = {"--format", format, "--dpi", "72"};
    const auto with = [&](const std::string& output) {
      std::vector<std::string> a = args;
      if (std::string_view(format) == "text") a.resize(2);
      a.insert(a.end(), {"-o", output});
      return a;
    };
    // The page names of a series follow the link of the first one too.
    const std::string ext = std::string_view(format) == "png" ? "-001.png" : "";
    fs::create_symlink("made" + ext, work() / ("dangling" + ext));
    fs::create_symlink("b" + ext, work() / ("a" + ext));
    fs::create_symlink("a" + ext, work() / ("b" + ext));

    CliResult r = run(with((work() / "dangling").string()), "甲");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(work() / ("dangling" + ext)));
    EXPECT_FALSE(readFile(work() / ("made" + ext)).empty());

    r = run(with((work() / "a").string()), "甲");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("符号链接绕成了圈"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(work() / ("a" + ext)));

    r = run(with("-"), "甲");
    if (std::string_view(format) == "png") {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_TRUE(r.err.starts_with("calvane-convert：PNG 和 SVG 每页一个文件"))
          << r.err;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_FALSE(r.out.empty());
    }
    EXPECT_EQ(listFolder(work()),
              (std::vector<std::string>{"a" + ext, "b" + ext, "dangling" + ext,
                                        "made" + ext}));
  }
}

// A converter ended by a signal in the middle of its output leaves the old
// file, or the old series of pictures, as it was and nothing beside it,
// SIGKILL included.
TEST_F(ConvertCliTest, KilledMidwayLeavesOnlyTheOldFile) {
  const bool pictures = fs::exists(
      fs::path(CALVANE_CONVERT_BINARY).parent_path() / "calvane-render-pages");
  std::string poem;
  while (poem.size() < (std::size_t{1} << 20))
    poem += "春江潮水连海平，海上明月共潮生。\n";
  // A page of one column for every four bytes: the first batch of pages
  // comes soon.
  std::string lines;
  while (lines.size() < (std::size_t{8} << 10)) lines += "甲\n";
  const std::vector<std::string> tall = {"--columns", "1", "--chars", "40"};
  const struct {
    const char* name;
    std::vector<std::string> targets;  // the old files
    std::vector<std::string> args;
    const std::string& input;  // written before the signal
  } cases[] = {
      {"text", {"pages.txt"}, {}, poem},
      {"pdf", {"pages.pdf"}, tall, lines},
      {"png", {"pages-001.png", "pages-002.png", "pages-003.png"}, tall, lines},
  };
  std::signal(SIGPIPE, SIG_IGN);
  for (const auto& c : cases) {
    if (std::string_view(c.name) != "text" && !pictures) continue;
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
      SCOPED_TRACE(std::string(c.name) + " " + strsignal(signal));
      for (const std::string& target : c.targets)
        writeFile(work() / target, "earlier " + target);
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"-o", (work() / c.targets[0]).string()});
      if (std::string_view(c.name) == "png") {
        args.back() = (work() / "pages.png").string();
        args.insert(args.end(), {"--dpi", "36"});
      }
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      // The input never ends: the converter is surely in the middle.
      const CliResult r = spawn(
          args, {},
          [&](posix_spawn_file_actions_t* actions) {
            posix_spawn_file_actions_adddup2(actions, fds[0], 0);
            posix_spawn_file_actions_addclose(actions, fds[0]);
            posix_spawn_file_actions_addclose(actions, fds[1]);
          },
          [&](pid_t pid) {
            ::close(fds[0]);
            std::string_view rest = c.input;
            while (!rest.empty()) {
              const ssize_t n = ::write(fds[1], rest.data(), rest.size());
              if (n <= 0) break;
              rest.remove_prefix(static_cast<std::size_t>(n));
            }
            // Pages are being written once it holds a file in the folder
            // (unnamed, or a temporary one).
            for (int i = 0; i < 1000 && !holdsFileIn(pid, work()); ++i)
              ::usleep(10'000);
            ::usleep(50'000);
            ::kill(pid, signal);
            ::close(fds[1]);
          });
      EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
      for (const std::string& target : c.targets)
        EXPECT_EQ(readFile(work() / target), "earlier " + target);
      EXPECT_EQ(listFolder(work()), c.targets);
      for (const std::string& target : c.targets) fs::remove(work() / target);
    }
  }
}

// Killed in the moment between linking a complete file beside the old one
// and renaming it over it, the converter leaves the old file and the new
// one, whole, under its hidden name; in a series the files before are new
// and those after old, each whole.
TEST_F(ConvertCliTest, KilledBetweenLinkAndRenameLeavesWholeFiles) {
  if (!fs::exists(fs::path(CALVANE_CONVERT_BINARY).parent_path() /
                  "calvane-render-pages")) {
    GTEST_SKIP() << "built without the render layer";
  }
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
    GTEST_SKIP() << "strace cannot run here";
  const struct {
    const char* output;
    std::vector<std::string> old;  // the files there before
    int killedAt;                  // which rename
    std::vector<std::string> renewed;
    std::string_view tail;  // of a complete file
  } cases[] = {
      {"pages.pdf", {"pages.pdf"}, 1, {}, "%%EOF\n"},
      {"pages.png",
       {"pages-001.png", "pages-002.png", "pages-003.png"},
       2,
       {"pages-001.png"},
       std::string_view("IEND\xAE\x42\x60\x82", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    for (const std::string& name : c.old) writeFile(work() / name, "old");
    const std::string saved = program_;
    program_ = "/usr/bin/strace";
    const CliResult r =
        run({"-f", "-o", "/dev/null", "-e",
             "inject=rename:signal=SIGKILL:when=" + std::to_string(c.killedAt),
             saved, "--columns", "1", "--chars", "4", "--dpi", "72", "-o",
             (work() / c.output).string()},
            "甲\n乙\n丙\n");
    program_ = saved;
    EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.err;
    std::vector<std::string> hidden;
    for (const std::string& name : listFolder(work())) {
      const std::string content = readFile(work() / name);
      if (name.starts_with(".")) {
        hidden.push_back(name);
        EXPECT_TRUE(content.ends_with(c.tail)) << name;
      } else if (std::find(c.renewed.begin(), c.renewed.end(), name) !=
                 c.renewed.end()) {
        EXPECT_TRUE(content.ends_with(c.tail)) << name;
      } else {
        EXPECT_EQ(content, "old") << name;
      }
      fs::remove(work() / name);
    }
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(hidden[0].starts_with(
        "." + c.old[static_cast<std::size_t>(c.killedAt - 1)] + ".calvane-"))
        << hidden[0];
  }
}

// A series that does not fit on the disk fails while it is drawn and leaves
// the old series whole and nothing else; one that just fits replaces it
// (its pictures are never copied, which would take their room twice). On a
// small file system of its own, in a mount namespace.
TEST_F(ConvertCliTest, SeriesOnAFullDiskIsAllOrNothing) {
  const fs::path convert = CALVANE_CONVERT_BINARY;
  if (!fs::exists(convert.parent_path() / "calvane-render-pages"))
    GTEST_SKIP() << "built without the render layer";
  if (std::system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  std::string text;
  for (int i = 0; i < 12; ++i) text += "春江潮水连海平\n";
  writeFile(work() / "poem.txt", text);
  const std::vector<std::string> args = {
      convert.string(), "--columns", "1", "--chars", "8", "--dpi", "600", "-o"};
  // How much the new series takes, in the 4 KiB pages of a tmpfs.
  fs::create_directory(work() / "measure");
  std::vector<std::string> measure(args.begin() + 1, args.end());
  measure.insert(measure.end(), {(work() / "measure" / "p.png").string(),
                                 (work() / "poem.txt").string()});
  ASSERT_EQ(run(measure).exitCode, 0);
  std::uintmax_t pages = 0;
  int count = 0;
  for (const auto& e : fs::directory_iterator(work() / "measure")) {
    pages += (e.file_size() + 4095) / 4096;
    ++count;
  }
  ASSERT_EQ(count, 12);
  for (const double room : {0.5, 1.1}) {
    SCOPED_TRACE(room);
    const fs::path disk = work() / "disk";
    const fs::path after = work() / "after";
    fs::remove_all(after);
    fs::create_directory(disk);
    // The old series, then the new one over it; what the disk holds then
    // is copied out before the namespace and its file system go.
    const auto size = static_cast<std::uintmax_t>(
        (static_cast<double>(pages) * room + count) * 4096);
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(size) +
        " none \"$1\" && cd \"$1\" || exit 99\n"
        "after=$2\n"
        "for i in 01 02 03 04 05 06 07 08 09 10 11 12; do "
        "echo old > p-0$i.png; done\n"
        "shift 2\n"
        "\"$@\" p.png \"$0\"\n"
        "status=$?\n"
        "cp -a . \"$after\" && exit $status\n";
    const std::string saved = program_;
    program_ = "/usr/bin/unshare";
    std::vector<std::string> all = {"-rm",
                                    "sh",
                                    "-c",
                                    script,
                                    (work() / "poem.txt").string(),
                                    disk.string(),
                                    after.string()};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult r = run(all);
    program_ = saved;
    const std::vector<std::string> names = listFolder(after);
    ASSERT_EQ(names.size(), 12u) << r.err;
    for (const std::string& name : names) {
      const std::string content = readFile(after / name);
      // Compared whole, but not printed: a picture is long.
      EXPECT_TRUE(content ==
                  (room < 1 ? "old\n" : readFile(work() / "measure" / name)))
          << name << (content.starts_with("old") ? " is old" : " is new");
    }
    EXPECT_EQ(r.exitCode, room < 1 ? 1 : 0) << r.err;
    if (room < 1) {
      EXPECT_NE(r.err.find("p.png"), std::string::npos) << r.err;
    }
  }
}

// Text output never loads Qt: calvane-convert is not linked with it, and
// the pictures come from a program of their own, which it names when it is
// missing.
TEST_F(ConvertCliTest, PicturesComeFromAProgramOfTheirOwn) {
  const std::string ldd = "ldd '" + program_ + "'";
  FILE* pipe = ::popen(ldd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string libraries;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    libraries.append(buffer, n);
  ::pclose(pipe);
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;

  const fs::path alone = work() / "calvane-convert";
  fs::copy_file(program_, alone);
  program_ = alone.string();
  const CliResult r = run({"--format", "pdf"}, "中");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.starts_with(
      "calvane-convert：找不到画图的程序“calvane-render-pages”"))
      << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace calvane
