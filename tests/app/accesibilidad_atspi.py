#!/usr/bin/python3
"""Accessibility check of the running window program through AT-SPI.

Starts Quelnor for the demo informant in a private copy of the built suite, waits for the
main window, and looks up by role and name what a screen reader or a desktop automation tool
must find: the menu entries, the period screen's grid, fields and picture buttons, and the
status bar. Then closes the program through its own "Salir" entry and checks it ended well.

Run through accesibilidad_atspi.sh (a virtual X server, a private D-Bus session and the
accessibility bus). Prints what it found; exits 1 when anything is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

CUIT = "30-71234567-1"

# (role, name) pairs that must be found in the program's tree.
MENU = [
    "Archivo", "Mantenimiento", "Compactar base de datos", "Verificar base de datos", "Salir",
    "Declaración Jurada", "Sujetos No Residentes", "Importación",
    "Retribuciones, Ganancias y Enriquecimientos Pagados",
    "Colocaciones, Inversiones o Tenencias", "Listar las operaciones del período",
    "Retribuciones, Ganancias y Enriquecimientos pagados", "Tablas", "Generar presentación",
    "Ayuda", "Contenido", "Mesa de ayuda", "Acerca de Sujetos No Residentes",
]
PERIODO = [
    (pyatspi.ROLE_TABLE, "Períodos"),
    (pyatspi.ROLE_TEXT, "Mes"),
    (pyatspi.ROLE_TEXT, "Año"),
    (pyatspi.ROLE_COMBO_BOX, "Secuencia"),
    (pyatspi.ROLE_PUSH_BUTTON, "Agregar"),
    (pyatspi.ROLE_PUSH_BUTTON, "Eliminar"),
    (pyatspi.ROLE_PUSH_BUTTON, "Aceptar"),
    (pyatspi.ROLE_PUSH_BUTTON, "Cancelar"),
]
MENU_ROLES = (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)


def recorro(nodo, profundidad=0):
    """Every accessible below nodo (nodo included)."""
    if nodo is None or profundidad > 40:
        return
    yield nodo
    try:
        hijos = nodo.childCount
    except Exception:
        return
    for i in range(hijos):
        try:
            hijo = nodo.getChildAtIndex(i)
        except Exception:
            continue
        yield from recorro(hijo, profundidad + 1)


def nombre(nodo):
    try:
        return (nodo.name or "").replace("&", "")
    except Exception:
        return ""


def rol(nodo):
    try:
        return nodo.getRole()
    except Exception:
        return None


def busco_aplicacion(pid, espera):
    fin = time.time() + espera
    while time.time() < fin:
        escritorio = pyatspi.Registry.getDesktop(0)
        for i in range(escritorio.childCount):
            app = escritorio.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.5)
    return None


def espero_ventana_principal(app, espera):
    fin = time.time() + espera
    while time.time() < fin:
        for n in recorro(app):
            if rol(n) == pyatspi.ROLE_MENU_BAR:
                return True
        time.sleep(0.5)
    return False


def preparo_suite(destino):
    raiz = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    suite = os.environ.get("QUELNOR_SUITE_DIR", os.path.join(raiz, "build", "suite"))
    programa = os.path.join(destino, "Quelnor")
    os.makedirs(programa)
    for archivo in ("kavrel.mdb", "sistema.mdb"):
        shutil.copy2(os.path.join(suite, archivo), destino)
    for archivo in ("Quelnor", "Quelnor.ini", "SI010000.MDB", "QuelnorAyuda.html"):
        shutil.copy2(os.path.join(suite, "Quelnor", archivo), programa)
    return programa


def main():
    with tempfile.TemporaryDirectory() as tmp:
        programa = preparo_suite(tmp)
        entorno = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        entorno.pop("QT_QPA_PLATFORM", None)
        proceso = subprocess.Popen(["./Quelnor", CUIT], cwd=programa, env=entorno)
        faltan = []
        try:
            app = busco_aplicacion(proceso.pid, 60)
            if app is None:
                print("FALTA: el programa no aparece en el bus de accesibilidad")
                return 1
            if not espero_ventana_principal(app, 60):
                print("FALTA: la ventana principal no apareció")
                return 1
            time.sleep(1)
            nodos = list(recorro(app))
            print(f"Aplicación «{nombre(app)}»: {len(nodos)} objetos accesibles")

            menus = {nombre(n) for n in nodos if rol(n) in MENU_ROLES}
            for entrada in MENU:
                estado = "ok   " if entrada in menus else "FALTA"
                print(f"  {estado} menú «{entrada}»")
                if entrada not in menus:
                    faltan.append(f"menú {entrada}")

            for r, n in PERIODO:
                hallado = any(rol(x) == r and nombre(x) == n for x in nodos)
                estado = "ok   " if hallado else "FALTA"
                print(f"  {estado} {r} «{n}»")
                if not hallado:
                    faltan.append(f"{n}")

            casilla = [nombre(x) for x in nodos if rol(x) == pyatspi.ROLE_CHECK_BOX]
            ok = any(c.startswith("Presentación") for c in casilla)
            print(f"  {'ok   ' if ok else 'FALTA'} casilla {casilla}")
            if not ok:
                faltan.append("casilla de movimientos")

            estado = [nombre(x) for x in nodos if rol(x) == pyatspi.ROLE_LABEL
                      and nombre(x).startswith("INFORMANTE ACTIVO:")]
            print(f"  {'ok   ' if estado else 'FALTA'} línea de estado {estado}")
            if not estado:
                faltan.append("línea de estado")

            sin_nombre = [pyatspi.Role(rol(x)) for x in nodos
                          if rol(x) in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT,
                                        pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_CHECK_BOX)
                          and not nombre(x).strip()]
            print(f"  controles sin nombre: {len(sin_nombre)} {sin_nombre}")
            if sin_nombre:
                faltan.append("controles sin nombre")

            # Close through the program's own menu entry, as an assistive tool would.
            salir = next((x for x in nodos if rol(x) == pyatspi.ROLE_MENU_ITEM
                          and nombre(x) == "Salir"), None)
            if salir is not None:
                acciones = salir.queryAction()
                acciones.doAction(0)
                try:
                    codigo = proceso.wait(timeout=15)
                    print(f"  ok    «Salir» cerró el programa (código {codigo})")
                    if codigo != 0:
                        faltan.append(f"código de salida {codigo}")
                except subprocess.TimeoutExpired:
                    print("  FALTA «Salir» no cerró el programa")
                    faltan.append("cierre por Salir")
        finally:
            if proceso.poll() is None:
                proceso.terminate()
                try:
                    proceso.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proceso.kill()
        if faltan:
            print("Faltan: " + ", ".join(faltan))
            return 1
        print("Accesibilidad: todo encontrado.")
        return 0


if __name__ == "__main__":
    sys.exit(main())
