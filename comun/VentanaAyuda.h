#pragma once

// The help window "Ayuda de Quelnor": the user guide (QuelnorAyuda.html in the program
// folder) shown inside the program, with its contents tree (one entry per chapter and
// topic, from the guide's headings), a search box that keeps in the tree only the topics
// holding every word typed (letter case and accents aside) and finds the first word in the
// text, and back, forward and contents buttons. Links inside the guide are followed in the
// window; a link to another site goes to the desktop's browser.
//
// Topics are anchors of the guide: a screen's topic is the screen's objectName
// (frmCgaSujetos), a field's entry "<screen>.<control>" (frmCgaSujetos.txtNIF); see
// tools/GuiaAyuda.h. AnclaPara finds, for the widget that has the focus, the field's entry
// if the guide has one, else the topic of the screen it belongs to, else the contents.
//
// Escape closes the window, wherever the focus is in it.
//
// One window at a time. It is a window of its own over the window it was opened on (the
// modal screen in use, so that both can be used) and is remade over another window when
// asked from there; its place, its size and the topic shown are kept for the whole session.
//
// FiltroAyuda, installed on the application, opens the help at the focused widget's topic
// on F1 (without modifiers) wherever the focus is.
//
// Error contract: Abro returns null and *error (a Spanish sentence naming the file) when the
// guide cannot be read; nothing throws.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quelnor {

inline const QString kTituloVentanaAyuda = QStringLiteral("Ayuda de Quelnor");
inline const QString kArchivoGuia = QStringLiteral("QuelnorAyuda.html");
inline const QString kAnclaContenido = QStringLiteral("contenido");

class VentanaAyuda : public QWidget {
    Q_OBJECT
public:
    // Opens the guide of the program folder at the anchor (the contents when empty or
    // unknown), over the window `sobre`. The window shown, or null with *error.
    static VentanaAyuda* Abro(const QString& carpetaPrograma, const QString& ancla, QWidget* sobre,
                              QString* error);
    // The window open now, if any.
    static VentanaAyuda* Actual();
    ~VentanaAyuda() override;

    // The guide's anchor for the focused widget: the field's entry, the screen's topic or
    // empty for none.
    static QString AnclaPara(const QWidget* foco, const QSet<QString>& anclas);

    // The anchors of a guide: every name="…" it holds.
    static QSet<QString> AnclasDe(const QString& html);

    const QSet<QString>& anclas() const { return anclas_; }
    QString anclaActual() const;
    // The topic of the tree that is current ("" for none).
    QString temaActual() const;
    void VoyA(const QString& ancla);
    // Keeps in the tree the topics with every word of the text; the count of them.
    int Busco(const QString& texto);

    QTextBrowser* navegador() const { return navegador_; }
    QTreeWidget* contenido() const { return arbol_; }
    QLineEdit* busqueda() const { return buscar_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    VentanaAyuda(const QString& archivo, const QString& html, QWidget* sobre);
    void armo();
    void armoContenido(const QString& html);
    void marcoTema(const QString& ancla);
    void guardoLugar();

    struct Tema {
        QString ancla;
        QString textoPlano;  // for the search, letter case and accents removed
        QTreeWidgetItem* item = nullptr;
        bool hallado = false;  // holds every word of the last search
    };

    QString archivo_;
    QSet<QString> anclas_;
    std::vector<Tema> temas_;
    QTextBrowser* navegador_ = nullptr;
    QTreeWidget* arbol_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QLabel* resultado_ = nullptr;
    QToolButton* atras_ = nullptr;
    QToolButton* adelante_ = nullptr;
    QToolButton* inicio_ = nullptr;
};

// F1 anywhere opens the help at the focused widget's topic (see VentanaAyuda::AnclaPara).
// Failures to read the guide are shown with MensajeError.
class FiltroAyuda : public QObject {
    Q_OBJECT
public:
    FiltroAyuda(QString carpetaPrograma, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString carpeta_;
    QSet<QString> anclas_;
};

}  // namespace quelnor
