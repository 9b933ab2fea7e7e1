/*
 * Routes every message and question either to a sink installed by setMessageSink or
 * setQuestionSink or, when none is set, to a modal QMessageBox built here. The public functions
 * only turn GBK or UTF-8 text into a QString first. Each sink lives in a function-local static,
 * shared by all callers until it is replaced.
 */
#include "ui/show_message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <utility>

#include "render/qt_text.h"

namespace calvane {
namespace {

// A local static is built on its first call, so it exists whenever a sink is set, even from
// another file's static initialisation.
MessageSink& messageSink() {
  static MessageSink s;
  return s;
}

QuestionSink& questionSink() {
  static QuestionSink s;
  return s;
}

const QString kTitle = QString::fromUtf8("信息：");
const QString kOk = QString::fromUtf8("确定");
const QString kCancel = QString::fromUtf8("取消");

void showText(const QString& text) {
  if (messageSink()) {
    messageSink()(text);
    return;
  }
  // No owner window, modal for the whole application, one OK button, no
  // icon; "信息：" as its title.
  QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(kOk);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool ask(const QString& text, const QString& goAheadCaption) {
  // A set sink answers in place of the box, so nothing blocks; goAheadCaption is not passed to it.
  if (questionSink()) return questionSink()(text);
  QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton);
  QPushButton* goAhead = box.addButton(goAheadCaption, QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(kCancel, QMessageBox::RejectRole);
  // Enter does nothing rash: the default is to cancel.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  // Enter, Escape and closing all land on cancel, so only a click on goAhead gives true.
  return box.clickedButton() == goAhead;
}

}  // namespace

void showMessage(std::string_view gbkMessage) {
  showText(toQString(gbkMessage));
}

void showMessage(std::u8string_view message) { showText(toQString(message)); }

bool askQuestion(std::string_view gbkQuestion, std::string_view gbkGoAhead) {
  return ask(toQString(gbkQuestion), toQString(gbkGoAhead));
}

bool askQuestion(std::u8string_view question, std::u8string_view goAhead) {
  return ask(toQString(question), toQString(goAhead));
}

MessageSink setMessageSink(MessageSink s) {
  // The old sink comes back so a caller can put it back later; an empty sink makes showText and
  // ask fall through to the boxes again.
  return std::exchange(messageSink(), std::move(s));
}

QuestionSink setQuestionSink(QuestionSink s) {
  return std::exchange(questionSink(), std::move(s));
}

void focusControl(QWidget* control) {
  // A null control, as controlFor gives for a field outside the row, is ignored.
  if (control == nullptr) return;
  control->activateWindow();
  control->setFocus(Qt::OtherFocusReason);
}

}  // namespace calvane
