#include "cli/conversion_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "cli/read_ahead.h"
#include "cli/source_reader.h"
#include "convert/conversion.h"
#include "convert/options/settings_block.h"
#include "convert/pages/border_set.h"
#include "convert/pages/conversion_stream.h"
#include "settings/custom_borders.h"
#include "settings/settings_files.h"
#include "settings/settings_folder.h"
#include "text/gbk_codec.h"
#include "text/gbk_text.h"

namespace calvane {
namespace {

// A message of the conversion (GBK), as a line on standard error.
void printRefusal(std::string_view gbkMessage) {
  printError(gbkToUtf8(gbkMessage));
}

std::string nulMessage(int64_t position) {
  return "输入的第" + std::to_string(position) +
         "个字节是零字节，这不是GBK文本，无法转换！";
}

}  // namespace

void printError(std::string_view utf8Line) {
  std::string line(utf8Line);
  line += '\n';
  for (std::string_view rest = line; !rest.empty();) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

int usageError(std::string_view what) {
  printError("calvane-convert：" + std::string(what));
  printError("用 --help 查看全部选项");
  return kExitRefused;
}

GbkText customBordersFile() {
  return customBordersPathIn(findSettingsFolder(programDirectory()));
}

std::optional<BorderChoice> chooseBorder(const Options& o, int64_t* replaced) {
  // A border given as text stands where a custom border would: after the
  // built-ins; so does a custom border, so that a stored text of too few
  // parts is refused as the window refuses it.
  const auto& builtIns = builtInBorders();
  const auto custom = static_cast<int32_t>(builtIns.size());
  if (o.borderText) {
    EncodeResult encoded = utf8ToGbk(*o.borderText);
    *replaced += encoded.replaced;
    return BorderChoice{custom, std::move(encoded.text)};
  }
  const EncodeResult name =
      utf8ToGbk(o.border.value_or(std::string(kDefaultBorder)));
  for (std::size_t i = 0; i < builtIns.size(); ++i) {
    if (builtIns[i].name == name.text) {
      return BorderChoice{static_cast<int32_t>(i), builtIns[i].text};
    }
  }
  if (name.replaced > 0) return std::nullopt;  // no stored name is like it
  std::optional<GbkText> stored =
      findBorderText(name.text, customBordersFile());
  if (!stored) return std::nullopt;
  return BorderChoice{custom, std::move(*stored)};
}

int refuseUnknownBorder(const Options& o) {
  // A file that is there but cannot be read hides every custom border: say
  // so, rather than that the border does not exist.
  const std::string path = gbkToUtf8(customBordersFile());
  int error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? 0 : errno;
  } else {
    char byte;
    if (::read(fd, &byte, 1) < 0) error = errno;
    ::close(fd);
  }
  if (error != 0) {
    printError("calvane-convert：无法读取自定义边框的文件" + quoted(path) +
               "：" + std::strerror(error) + "，找不到边框" +
               quoted(o.border.value_or(std::string(kDefaultBorder))));
    return kExitFileError;
  }
  return usageError("没有名为" +
                    quoted(o.border.value_or(std::string(kDefaultBorder))) +
                    "的边框，可以用 --list-borders 列出所有边框");
}

std::optional<int> openInput(Options* o, SourceReader& source) {
  if (auto problem = source.open()) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  // A block handed over by calvane-convert, which has read it from the
  // input already, stands for the input's own.
  std::string text;
  if (auto problem = source.readSettingsBlock(&text)) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  if (o->settingsBlock) text = *o->settingsBlock;
  if (text.empty()) return std::nullopt;
  // A seal named in the block is found beside the book file.
  std::string folder;
  if (o->inputPath && *o->inputPath != "-") {
    const auto slash = o->inputPath->rfind('/');
    if (slash != std::string::npos) folder = o->inputPath->substr(0, slash + 1);
  }
  auto block = readSettingsBlock(text, folder);
  if (auto* problem = std::get_if<SettingsBlockProblem>(&block)) {
    printError("calvane-convert：" + problem->message);
    return kExitRefused;
  }
  const SettingsBlock& settings = std::get<SettingsBlock>(block);
  Options merged = withSettings(*o, settings.settings);
  // The command line's own are not settings.
  merged.inputPath = o->inputPath;
  merged.outputPath = o->outputPath;
  merged.encoding = o->encoding;
  merged.format = o->format;
  merged.settingsBlock = text;
  merged.settingsBlockLines = settings.lines;
  *o = std::move(merged);
  return std::nullopt;
}

int runConversion(const Options& o, SourceReader& source, PageTarget& target) {
  int64_t replacedInArguments = 0;
  std::optional<BorderChoice> chosen = chooseBorder(o, &replacedInArguments);
  if (!chosen) return refuseUnknownBorder(o);
  // A line break would end a line of the page in the middle of its frame,
  // an escape would drive the terminal the pages are shown on: the border
  // editor takes neither. (Trail bytes of GBK are 0x40 or above, so a byte
  // below 0x20 is a character of its own.)
  if (std::any_of(chosen->text.view().begin(), chosen->text.view().end(),
                  [](char c) { return c >= 0 && (c < 0x20 || c == 0x7F); })) {
    printError("边框的符号中不能有控制字符（换行、制表符、Esc 等）！");
    return kExitRefused;
  }
  const int32_t borderPosition = chosen->position;
  const GbkText& borderText = chosen->text;

  const auto [columns, chars] = pageShapeTexts(o, target.defaultShape());
  const auto shape =
      readPageShape(utf8ToGbk(columns).text, utf8ToGbk(chars).text);
  if (const auto* refusal = std::get_if<Refusal>(&shape)) {
    printRefusal(refusal->message);
    return kExitRefused;
  }
  const PageShape pageShape = std::get<PageShape>(shape);
  if (auto refusal = target.refuseShape(pageShape)) {
    printError(*refusal);
    return kExitRefused;
  }

  // The first piece of text decides whether there is any.
  std::string_view text;
  do {
    if (auto problem = source.next(text)) {
      printError("calvane-convert：" + *problem);
      return kExitFileError;
    }
  } while (text.empty() && !source.ended());
  if (source.nulAt()) {
    printError(nulMessage(*source.nulAt()));
    return kExitRefused;
  }
  if (text.empty()) {
    // Not the window's "请在上面输入…": there is no box above.
    printError("输入中没有要转换的文本！");
    return kExitRefused;
  }

  const auto border = readBorderSet(borderPosition, borderText);
  if (const auto* refusal = std::get_if<Refusal>(&border)) {
    printRefusal(refusal->message);
    return kExitRefused;
  }
  const BorderSet& borderSet = std::get<BorderSet>(border);
  if (pageTooLarge(pageShape, borderSet)) {
    printRefusal(messages::kPagesTooLarge);
    return kExitRefused;
  }

  if (auto problem = target.open(pageShape, borderSet)) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  // A regular file is read ahead on a thread of its own (with the word walk
  // of the ways by words); a pipe or a terminal is read here, block by
  // block, since a read from it may wait for ever.
  target.carried().appendFrom(source.carried());
  std::optional<ReadAhead> ahead;
  if (!source.ended() && source.isRegularFile())
    ahead.emplace(source, text, o.traditional);
  const TraditionalMode streamMode = ahead && convertsByWords(o.traditional)
                                         ? TraditionalMode::kOff
                                         : o.traditional;
  const std::unique_ptr<SourceStream> stream = target.stream(
      pageShape, borderSet, streamMode,
      o.kinsoku ? ColumnBreaks::kAvoidMarks : ColumnBreaks::kAnywhere,
      o.settingsBlockLines + 1);
  // The next block, from the read-ahead or read here; the first block went
  // to the read-ahead, and is converted here first without it.
  const auto next = [&]() -> ReadAhead::Block {
    if (ahead) return ahead->next();
    ReadAhead::Block block;
    block.problem = source.next(block.text);
    block.carried = &source.carried();
    block.nulAt = source.nulAt();
    block.ended = source.ended();
    return block;
  };
  bool writing = ahead || stream->feed(text);
  for (bool more = ahead || !source.ended(); writing && more;) {
    const ReadAhead::Block block = next();
    if (block.problem) {
      printError("calvane-convert：" + *block.problem);
      return kExitFileError;
    }
    if (block.nulAt) {
      // Found late: a named file keeps its old content; what went to
      // standard output stays there.
      printError(nulMessage(*block.nulAt));
      return kExitRefused;
    }
    if (block.carried) target.carried().appendFrom(*block.carried);
    writing = stream->feed(block.text);
    more = !block.ended;
  }
  ahead.reset();  // the reader's counts are final now
  if (writing) writing = stream->finish();
  if (const GbkText refusal = stream->refusal(); !refusal.empty()) {
    // Found where it shows (unpaired note brackets): a named file keeps its
    // old content, as with any late refusal.
    printRefusal(refusal);
    return kExitRefused;
  }
  if (!writing || target.failure()) {
    printError("calvane-convert：" + target.failure().value_or("无法写入"));
    return kExitFileError;
  }
  if (const std::optional<std::string> refusal = target.refusal()) {
    printError(*refusal);
    return kExitRefused;
  }
  if (auto problem = target.commit()) {
    printError("calvane-convert：" + *problem);
    return kExitFileError;
  }
  const int64_t replaced = replacedInArguments + source.replaced();
  if (replaced > 0) {
    printError("警告：有" + std::to_string(replaced) +
               "个字符无法用GBK表示，已换成〓。");
  }
  return kExitDone;
}

}  // namespace calvane
