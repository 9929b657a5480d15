/*
 * Builds the main window's menu bar: three top menus, Archivo, Declaración Jurada and Ayuda, with
 * nested submenus, entries and separators, each given a fixed object name. Three helpers create
 * the submenus, entries and separators. Every menu is created with the bar as its parent, nested
 * or not, so code that holds the bar can find any entry, submenu action or separator by its name.
 */
#include "comun/MenuPrincipal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quelnor {

namespace {

// Nests the new menu in `into`, or puts it on the bar when `into` is null. The menu takes the name
// with a "_menu" suffix, and its action takes the bare name and the menu as parent, so both sit
// among the bar's children: for "mImpMnu" the menu is mImpMnu_menu and its action is mImpMnu.
QMenu* submenu(QWidget* parent, QMenu* into, QMenuBar* bar, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("_menu"));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setParent(menu);
    // The accessible name drops the access-key marker, so "Ay&uda" reads as "Ayuda".
    menu->setAccessibleName(QString(caption).remove(u'&'));
    if (into)
        into->addMenu(menu);
    else
        bar->addMenu(menu);
    return menu;
}

QAction* entry(QMenu* menu, const char* name, const QString& caption)
{
    // The new action is named after it is added, so the caption and the name always stay paired.
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void separator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

void ArmoMenuPrincipal(QMenuBar* bar)
{
    bar->setObjectName(QStringLiteral("menuPrincipal"));
    bar->setAccessibleName(QStringLiteral("Menú principal"));

    QMenu* m0 = submenu(bar, nullptr, bar, "m0", QStringLiteral("&Archivo"));
    QMenu* mMnt = submenu(bar, m0, bar, "mMnt", QStringLiteral("Mantenimiento"));
    entry(mMnt, "mCmp", QStringLiteral("Compactar base de datos"));
    entry(mMnt, "mVer", QStringLiteral("Verificar base de datos"));
    entry(mMnt, "mVerCompleta", QStringLiteral("Verificación completa de la base de datos"));
    entry(m0, "mVerArc", QStringLiteral("Ver archivo de importación o presentación…"));
    separator(m0, "mSep1");
    QAction* salir = entry(m0, "m4", QStringLiteral("Salir"));
    // Ctrl+Q in application context quits from any of the program's windows, not only while the
    // window with this bar is active.
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    salir->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* m1 = submenu(bar, nullptr, bar, "m1", QStringLiteral("&Declaración Jurada"));
    entry(m1, "mPP", QStringLiteral("Sujetos No Residentes"));
    QMenu* imp = submenu(bar, m1, bar, "mImpMnu", QStringLiteral("Importación"));
    entry(imp, "mImpSuj", QStringLiteral("Sujetos No Residentes"));
    entry(imp, "mImpRet", QStringLiteral("Retribuciones, Ganancias y Enriquecimientos Pagados"));
    entry(imp, "mImpCol", QStringLiteral("Colocaciones, Inversiones o Tenencias"));
    separator(m1, "sep1");
    QMenu* m13 = submenu(bar, m1, bar, "m13", QStringLiteral("Listar las operaciones del período"));
    entry(m13, "mLstPry", QStringLiteral("Sujetos No Residentes"));
    entry(m13, "mLstEmi", QStringLiteral("Retribuciones, Ganancias y Enriquecimientos pagados"));
    entry(m13, "mLstRel", QStringLiteral("Colocaciones, Inversiones o Tenencias"));
    entry(m1, "mTbl", QStringLiteral("Tablas"));
    separator(m1, "sep2");
    entry(m1, "m14", QStringLiteral("Generar presentación"));
    entry(m1, "mHist", QStringLiteral("Historial de presentaciones"));

    QMenu* ayuda = submenu(bar, nullptr, bar, "mAyuda", QStringLiteral("Ay&uda"));
    QAction* contenido = entry(ayuda, "mAyu2", QStringLiteral("Contenido"));
    // The help entry takes the platform's standard help-contents key rather than a fixed one.
    contenido->setShortcut(QKeySequence::HelpContents);
    separator(ayuda, "sAyu");
    entry(ayuda, "mMesa", QStringLiteral("Mesa de ayuda"));
    separator(ayuda, "sAyu2");
    entry(ayuda, "mAyu1", QStringLiteral("Acerca de ") + QStringLiteral("Sujetos No Residentes"));
}

}  // namespace quelnor
