// The conventions every handler uses to speak to the user: showMessage (a
// message box titled "信息：" with one OK button and no icon, owned by no
// window and modal for the whole application; the caller goes on when it is
// dismissed), askQuestion (the same box with a button that says what will
// be done and one that cancels) and focusControl. The boxes' buttons are
// labelled in Chinese whatever language Qt's own texts are in.
//
// Tests replace the boxes with recorders (setMessageSink, setQuestionSink)
// so a message or question is seen without blocking. GUI thread only.
#ifndef CALVANE_UI_SHOW_MESSAGE_H_
#define CALVANE_UI_SHOW_MESSAGE_H_

#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace calvane {

// Receives each message instead of the message box.
using MessageSink = std::function<void(const QString& message)>;
// Receives each question instead of the question box and gives the answer:
// true for the button that goes ahead.
using QuestionSink = std::function<bool(const QString& question)>;

// Shows the GBK message text and returns when the box is dismissed.
void showMessage(std::string_view gbkMessage);
// The same for a message of the window's own, written as UTF-8.
void showMessage(std::u8string_view message);

// Asks the GBK question with two buttons, the GBK caption goAhead (say
// "替换") and "取消"; true when the user chose goAhead. Closing the box
// cancels.
[[nodiscard]] bool askQuestion(std::string_view gbkQuestion,
                               std::string_view gbkGoAhead);
// The same for a question of the window's own, written as UTF-8.
[[nodiscard]] bool askQuestion(std::u8string_view question,
                               std::u8string_view goAhead);

// Replaces the message box (an empty sink restores it). Returns the sink
// that was in place.
MessageSink setMessageSink(MessageSink sink);
// Replaces the question box likewise.
QuestionSink setQuestionSink(QuestionSink sink);

// Moves the keyboard focus to control.
void focusControl(QWidget* control);

}  // namespace calvane

#endif  // CALVANE_UI_SHOW_MESSAGE_H_
