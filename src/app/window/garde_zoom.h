// Keeps the page at its own scale: the zoom shortcuts (Ctrl with +, -, = or 0, Ctrl with the
// wheel, the pinch gesture) never reach the web view.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zelvo {

class GardeZoom : public QObject {
  public:
    // Watches every event for `vue` and the widgets inside it, for as long as `vue` lives.
    explicit GardeZoom(QWidget& vue);

    static bool est_raccourci_zoom(const QEvent& evenement);

  protected:
    bool eventFilter(QObject* cible, QEvent* evenement) override;

  private:
    QPointer<QWidget> vue_;
};

}  // namespace zelvo
