// The picture buttons' icons: built into the program, so that every key has a picture
// whatever the desktop's icon theme (here: none at all), and pictures that tell different
// actions apart; the common routine that puts them on a screen's buttons keeps the buttons'
// accessible names.

#include "comun/Iconos.h"
#include "comun/RutinasComunes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace quelnor::test {
namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QImage imagen(const QString& clave)
{
    return Iconos::icono(clave).pixmap(24, 24).toImage();
}

// Whether the picture has something drawn on it.
bool dibujada(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128)
                return true;
    return false;
}

class IconosTest : public ::testing::Test {
protected:
    // No desktop theme to lean on.
    void SetUp() override
    {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
    }
};

TEST_F(IconosTest, EveryKeyHasAPictureWithoutAnyIconTheme)
{
    ASSERT_FALSE(Iconos::claves().isEmpty());
    for (const QString& clave : Iconos::claves()) {
        SCOPED_TRACE(qPrintable(clave));
        const QImage img = imagen(clave);
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(dibujada(img));
    }
    EXPECT_TRUE(Iconos::icono(s("no existe")).isNull());
}

TEST_F(IconosTest, DifferentActionsShowDifferentPictures)
{
    // Pairs a user could take one for the other.
    const std::pair<const char*, const char*> pares[] = {
        {"detallar", "detallar colocaciones"},
        {"Modificar", "consultar"},
        {"Eliminar", "Cancelar"},
        {"Eliminar", "Eliminar Todos"},
        {"Aceptar", "Cancelar"},
        {"Acercar", "Alejar"},
        {"Agregar", "Acercar"},
        {"Salir", "Cancelar"},
        {"Imprimir", "Imprimir Formulario"},
        {"Importar", "Exportar"},
    };
    for (const auto& [a, b] : pares) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        EXPECT_NE(imagen(s(a)), imagen(s(b)));
    }
}

TEST_F(IconosTest, ButtonsGetTheirPictureAndKeepTheirNames)
{
    QWidget pantalla;
    struct Caso {
        const char* tip;
        const char* tag;
        const char* clave;  // the picture expected
    };
    const Caso casos[] = {
        {"Modificar", "", "Modificar"},
        {"Acercar", "", "Acercar"},
        {"Alejar", "", "Alejar"},
        {"Guardar como PDF", "", "Exportar"},
        {"Detallar", "detallar", "detallar"},
        {"Detallar", "detallar colocaciones", "detallar colocaciones"},
    };
    std::vector<QPushButton*> botones;
    for (const Caso& c : casos) {
        auto* b = new QPushButton(s("texto"), &pantalla);
        b->setToolTip(s(c.tip));
        b->setProperty("tag", s(c.tag));
        botones.push_back(b);
    }
    ConfiguroBotones(&pantalla);
    for (size_t i = 0; i < botones.size(); ++i) {
        SCOPED_TRACE(casos[i].tag[0] ? casos[i].tag : casos[i].tip);
        EXPECT_EQ(botones[i]->accessibleName(), s(casos[i].tip));
        EXPECT_TRUE(botones[i]->text().isEmpty());
        EXPECT_EQ(botones[i]->icon().pixmap(24, 24).toImage(), imagen(s(casos[i].clave)));
    }
}

}  // namespace
}  // namespace quelnor::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
