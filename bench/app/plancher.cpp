// The floor of the start-up bench: a bare Qt WebEngine view of the same size as the application's
// window, showing a static page of a heading, a line and a button. Nothing else: no scheme, no
// channel, no Bluetooth, no settings. Built by the bench only, never shipped.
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
