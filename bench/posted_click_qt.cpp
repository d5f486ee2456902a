/*
 * Finds a control of the active modal widget by its controlId property and posts it a mouse press
 * and release. They reach the control only when an event loop turns, as HandleWaitingEvents makes
 * it do.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

#include "posted_click.h"

namespace {

QWidget* Control(int controlId) {
  // A child without the property reads as 0, so an id of 0 would match the first such child.
  for (QWidget* child : QApplication::activeModalWidget()->findChildren<QWidget*>()) {
    if (child->property("controlId").toInt() == controlId) return child;
  }
  return nullptr;
}

}  // namespace

void PostClick(int controlId) {
  QWidget* control = Control(controlId);
  const QPointF centre = QRectF(control->rect()).center();
  const QPointF global = control->mapToGlobal(centre);
  // The queue takes the events over.
  QCoreApplication::postEvent(control, std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, centre, global,
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)
                                           .release());
  // A release lists the buttons still held, here none.
  QCoreApplication::postEvent(control, std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, centre, global,
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier)
                                           .release());
}

void HandleWaitingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
