// The floor of the start-up bench, never shipped: a bare Qt WebEngine view of the window's size
// showing a static heading, line and button (no scheme, channel, Bluetooth or settings).
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWebEngineView vue;
    vue.resize(800, 600);
    vue.setHtml(
        QStringLiteral("<!doctype html><html lang=\"fr\"><head><meta charset=\"utf-8\">"
                       "<title>Plancher</title></head><body><h1>Bornes à proximité</h1>"
                       "<p>Aucune borne trouvée pour l'instant.</p>"
                       "<button type=\"button\">Rechercher</button></body></html>"));
    vue.show();
    return QApplication::exec();
}
