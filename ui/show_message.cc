#include "ui/show_message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <utility>

#include "ui/qt_text.h"

namespace calvane {
namespace {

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

}  // namespace

void showMessage(std::string_view gbkMessage) {
  const QString text = toQString(gbkMessage);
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

bool askQuestion(std::string_view gbkQuestion, std::string_view gbkGoAhead) {
  const QString text = toQString(gbkQuestion);
  if (questionSink()) return questionSink()(text);
  QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton);
  QPushButton* goAhead =
      box.addButton(toQString(gbkGoAhead), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(kCancel, QMessageBox::RejectRole);
  // Enter does nothing rash: the default is to cancel.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return box.clickedButton() == goAhead;
}

MessageSink setMessageSink(MessageSink s) {
  return std::exchange(messageSink(), std::move(s));
}

QuestionSink setQuestionSink(QuestionSink s) {
  return std::exchange(questionSink(), std::move(s));
}

void focusControl(QWidget* control) {
  if (control == nullptr) return;
  control->activateWindow();
  control->setFocus(Qt::OtherFocusReason);
}

}  // namespace calvane
