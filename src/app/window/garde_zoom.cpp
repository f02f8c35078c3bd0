/*
 * Swallows zoom input aimed at the web view. The constructor hooks an application-wide event
 * filter, which lets through whatever is not addressed to the view or a widget inside it, and puts
 * the rest to a static test of the event alone. The filter is a child of the view, so it goes when
 * the view does.
 */
#include "garde_zoom.h"

#include <QApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace zelvo {

GardeZoom::GardeZoom(QWidget& vue) : QObject(&vue), vue_(&vue) {
    // The view's input goes to widgets it makes later; the application sees them all first.
    qApp->installEventFilter(this);
}

bool GardeZoom::est_raccourci_zoom(const QEvent& evenement) {
    switch (evenement.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto& touche = static_cast<const QKeyEvent&>(evenement);
            // Other modifiers held with Ctrl change nothing: on a US keyboard Ctrl+Shift+minus
            // arrives as Key_Underscore, hence that case.
            if (!(touche.modifiers() & Qt::ControlModifier)) return false;
            switch (touche.key()) {
                case Qt::Key_Plus:
                case Qt::Key_Minus:
                case Qt::Key_Equal:
                case Qt::Key_0:
                case Qt::Key_Underscore:
                    return true;
                default:
                    return false;
            }
        }
        case QEvent::Wheel:
            return static_cast<const QWheelEvent&>(evenement).modifiers() & Qt::ControlModifier;
        case QEvent::NativeGesture:
            return static_cast<const QNativeGestureEvent&>(evenement).gestureType() ==
                   Qt::ZoomNativeGesture;
        default:
            return false;
    }
}

bool GardeZoom::eventFilter(QObject* cible, QEvent* evenement) {
    auto* widget = qobject_cast<QWidget*>(cible);
    // isAncestorOf is false for the view itself, so the view is compared separately.
    if (!widget || !vue_ || (widget != vue_ && !vue_->isAncestorOf(widget))) return false;
    return est_raccourci_zoom(*evenement);
}

}  // namespace zelvo
