// The main window's texts: captions, tooltips, status lines, messages and
// the sample text, in one place so that a wording is found and changed
// here. Written as UTF-8 (u8"…"); toQString (ui/qt_text.h) makes a widget
// text of one, showMessage shows one. Messages that come from the
// conversion itself are the core's (convert/messages.h) and are GBK.
//
// Constants only.
#ifndef CALVANE_UI_WINDOW_TEXTS_H_
#define CALVANE_UI_WINDOW_TEXTS_H_

#include <string_view>

namespace calvane::window_texts {

// The settings row. The prompt's runs of blanks hold the page-shape boxes
// and the border list.
inline constexpr std::u8string_view kPrompt =
    u8"每页      竖行，每竖行      个字。 选择边框：             ";
// The page-shape boxes' first value, and what a stored value that cannot be
// used is reset to.
inline constexpr std::u8string_view kTen = u8"10";
inline constexpr std::u8string_view kTraditionalCaption = u8"转为繁体字";
inline constexpr std::u8string_view kKinsokuCaption = u8"避头尾";
inline constexpr std::u8string_view kKinsokuTip =
    u8"句号、逗号、后引号等不放在竖行的开头，前引号、前括号不放在竖行的末尾";
// "配置中的竖行数“0”、每竖行字数“”无法使用，已改为10": what start-up
// reset in the stored settings.
inline constexpr std::u8string_view kColumnsSetting = u8"竖行数";
inline constexpr std::u8string_view kCharsSetting = u8"每竖行字数";
inline constexpr std::u8string_view kStoredResetBefore = u8"配置中的";
inline constexpr std::u8string_view kStoredResetAfter = u8"无法使用，已改为";

// The status row's buttons and the result tabs.
inline constexpr std::u8string_view kConvertCaption = u8"点击转换";
inline constexpr std::u8string_view kConvertTip =
    u8"把上面的文本排成竖排（Ctrl+Enter）";
inline constexpr std::u8string_view kCopyCaption = u8"复制文本";
inline constexpr std::u8string_view kCopyTip =
    u8"把排好的竖排文本复制到剪贴板（Ctrl+Shift+C）";
inline constexpr std::u8string_view kCustomBorderCaption = u8"自定义边框";
inline constexpr std::u8string_view kCustomBorderTip =
    u8"设计自己的边框（Ctrl+B）";
inline constexpr std::u8string_view kExportCaption = u8"导出…";
inline constexpr std::u8string_view kExportTip =
    u8"把竖排书页导出为文件（Ctrl+Shift+S）";
inline constexpr std::u8string_view kCopyPictureCaption = u8"复制图片";
inline constexpr std::u8string_view kCopyPictureTip =
    u8"把竖排书页作为图片复制到剪贴板（Ctrl+Alt+C）";
inline constexpr std::u8string_view kTextTab = u8"文本";
inline constexpr std::u8string_view kPreviewTab = u8"预览";
inline constexpr std::u8string_view kTextTabTip =
    u8"可以编辑、复制的竖排文本（Ctrl+Tab 切换到预览）";
inline constexpr std::u8string_view kPreviewTabTip =
    u8"导出、打印出来的书页（Ctrl+Tab 切换到文本）";

// The page style and the book file.
inline constexpr std::u8string_view kStyleLabel = u8"式样";
inline constexpr std::u8string_view kStyleTip =
    u8"格子：竖排文本原样画成书页；刻本：排成古籍刻本的叶（版框、界栏、"
    u8"版心），设置在预览旁边";
inline constexpr std::u8string_view kOpenBookCaption = u8"打开文本或书稿…";
inline constexpr std::u8string_view kOpenBookTip =
    u8"打开文本文件；以设置块开头的书稿，设置读入这里（Ctrl+O）";
inline constexpr std::u8string_view kSaveBookCaption = u8"保存书稿…";
inline constexpr std::u8string_view kSaveBookTip =
    u8"把这些设置写成设置块，放在上面的文本前面，存为一个 UTF-8 文本文件；"
    u8"calvane-convert 读它排出同样的书页（Ctrl+Shift+B）";
inline constexpr std::u8string_view kStalePagesNote =
    u8"结果框里的页面不是按上面的文本排的，请按“点击转换”";

// The status line.
inline constexpr std::u8string_view kIdleStatus =
    u8"请在上面输入要转换的文本↑↑";
inline constexpr std::u8string_view kConvertingStatus = u8"正在转换中……";
inline constexpr std::u8string_view kCopyStatus = u8"复制这条消息";
// The title after a conversion: its seconds, then this.
inline constexpr std::u8string_view kSeconds = u8"秒";
// "已将“𠀀”等3个换成〓", or, when not even the first one fits,
// "已将3个字符换成〓"; the tooltip lists them after kReplacedTip.
inline constexpr std::u8string_view kReplacedNamedBefore = u8"已将“";
inline constexpr std::u8string_view kReplacedNamedMiddle = u8"”等";
inline constexpr std::u8string_view kReplacedNamedAfter = u8"个换成〓";
inline constexpr std::u8string_view kReplacedBefore = u8"已将";
inline constexpr std::u8string_view kReplacedAfter = u8"个字符换成〓";
inline constexpr std::u8string_view kReplacedTip =
    u8"GBK无法表示、已换成〓的字符：";
// "已打开“诗.txt”（UTF-8）".
inline constexpr std::u8string_view kOpened = u8"已打开";
// "已保存到“页.txt”，其中2个字符GBK无法表示，已换成〓".
inline constexpr std::u8string_view kSavedTo = u8"已保存到";
inline constexpr std::u8string_view kSavedReplacedBefore = u8"，其中";
inline constexpr std::u8string_view kSavedReplacedAfter =
    u8"个字符GBK无法表示，已换成〓";
inline constexpr std::u8string_view kNoBrowser =
    u8"没有可以打开网址的浏览器！网址：";

// Messages.
inline constexpr std::u8string_view kCopyWhileConverting =
    u8"正在转换中，请等转换完成后再复制！";
inline constexpr std::u8string_view kSaveWhileConverting =
    u8"正在转换中，请等转换完成后再保存！";
inline constexpr std::u8string_view kNothingToSave =
    u8"还没有可以保存的竖排文本，请先转换！";
inline constexpr std::u8string_view kCannotOpen = u8"无法打开这个文件！";
inline constexpr std::u8string_view kNotText =
    u8"这个文件不是UTF-8、UTF-16或GBK编码的文本文件，无法打开！";
inline constexpr std::u8string_view kSaveFailed =
    u8"无法保存这个文件，请检查文件夹是否可以写入！";

// The source box's text at the first start: the title and the poet of
// 春江花月夜 (Zhang Ruoxu, Tang dynasty), then its first twelve lines as one
// long line, which wraps.
inline constexpr std::u8string_view kSampleText =
    u8"春江花月夜\r\n"
    u8"张若虚\r\n"
    u8"春江潮水连海平，海上明月共潮生。滟滟随波千万里，何处春江无月明！"
    u8"江流宛转绕芳甸，月照花林皆似霰。空里流霜不觉飞，汀上白沙看不见。"
    u8"江天一色无纤尘，皎皎空中孤月轮。江畔何人初见月？江月何年初照人？";

}  // namespace calvane::window_texts

#endif  // CALVANE_UI_WINDOW_TEXTS_H_
