#!/usr/bin/python3
"""Kills quelnor-lote with SIGKILL at random moments and checks what it leaves behind.

    mato_lote.py [K] [--semilla N]

K (default 5) kills in each of three kinds of work, in a private copy of the built suite
(QUELNOR_SUITE_DIR, by default build/suite beside this source tree):

    importar   an import that replaces the period's subjects with a different valid set
    generar    the generation of the period's presentation file
    compactar  the compaction of Quelnor.MDB

After every kill:
  - quelnor-lote starts again without any repair (`errores` ends with 0 or 1, never 2);
  - Quelnor.MDB exists, opens with the password and PRAGMA integrity_check says "ok";
  - the period's subjects are exactly the old set or exactly the new one (count and NIFs);
  - a header is marked generated only when a presentation file exists and is complete
    (its last line is the record 90, ended by CR LF), and no presentation file is partial;
  - a generation that marked the header recorded exactly one filed version, whose digest is
    that of the complete presentation file and whose stored bytes `exportar-presentacion`
    writes out again identical to it; one that did not mark the header recorded none;
  - a compaction left the database with its contents; a leftover "pp.cmp" (a copy of the
    program's own, keyed with its password) is removed by the next compaction, which ends
    with 0 and leaves the database's contents as they were.
Prints one summary line per kind of work and ends with 0 only when every check held.
Needs the sqlcipher shell.
"""

import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CUIT = "30712345671"
PERIODO = "201402"
SUJETOS_VIEJOS = 5000
SUJETOS_NUEVOS = 4000


class Prueba:
    def __init__(self, suite, trabajo):
        self.trabajo = trabajo
        self.programa = os.path.join(trabajo, "Quelnor")
        os.makedirs(self.programa)
        for nombre in ("kavrel.mdb", "sistema.mdb"):
            shutil.copy2(os.path.join(suite, nombre), trabajo)
        origen = os.path.join(suite, "Quelnor")
        for nombre in sorted(os.listdir(origen)):
            if nombre in ("quelnor-lote", "Quelnor", "Quelnor.ini", "SI010000.MDB") or \
                    nombre.lower().endswith(".rpt"):
                shutil.copy2(os.path.join(origen, nombre), self.programa)
        self.lote_exe = os.path.join(self.programa, "quelnor-lote")
        self.base = os.path.join(self.programa, "Quelnor.MDB")
        self.clave = os.environ.get("QUELNOR_CLAVE_BD") or self.leo_clave()
        self.fallas = []

    def leo_clave(self):
        with open(os.path.join(self.programa, "Quelnor.ini"), encoding="utf-8",
                  errors="replace") as f:
            for linea in f:
                m = re.match(r"\s*Clave\s*=(.*)$", linea.rstrip("\r\n"))
                if m:
                    return m.group(1)
        sys.exit("No se encontró la clave en Quelnor.ini.")

    # --- the database shell -------------------------------------------------------------------
    def sql(self, ruta, consulta):
        """Runs consulta in the sqlcipher shell on a keyed database: (status, rows, errors)."""
        # The answer to the key (some builds print "ok") is left out of the rows.
        entrada = (".output /dev/null\nPRAGMA key = '%s';\n.output stdout\n.bail on\n"
                   ".mode list\n.separator \"\\t\"\n%s\n") % (self.clave.replace("'", "''"),
                                                             consulta)
        p = subprocess.run(["sqlcipher", ruta], input=entrada, capture_output=True, text=True)
        filas = p.stdout.splitlines()
        return p.returncode, filas, p.stderr.strip()

    # --- the command ---------------------------------------------------------------------------
    def argumentos(self, *orden):
        return [self.lote_exe, "--cuit", CUIT, "--carpeta", self.programa] + list(orden)

    def lote(self, *orden):
        p = subprocess.run(self.argumentos(*orden), capture_output=True, text=True)
        return p.returncode, p.stdout, p.stderr

    def importar(self, archivo):
        return ("importar", "--periodo", PERIODO, "--tipo", "1", "--archivo", archivo,
                "--reemplazar")

    # --- what the database holds ---------------------------------------------------------------
    def nifs(self):
        rc, filas, err = self.sql(
            self.base, "SELECT NIF FROM R2_Sujetos WHERE CUIT = %s AND Periodo = %s;" % (
                CUIT, PERIODO))
        if rc != 0:
            return None, err
        return frozenset(filas), "" if len(filas) == len(set(filas)) else "NIF repetidos"

    def cabecera(self):
        rc, filas, _ = self.sql(
            self.base, "SELECT FechaGeneracion FROM Cabecera WHERE CUIT = %s AND Periodo = %s;"
            % (CUIT, PERIODO))
        return filas[0] if rc == 0 and filas else None

    def presentaciones(self):
        return [os.path.join(self.programa, n) for n in os.listdir(self.programa)
                if n.upper().endswith("F4500.TXT")]

    @staticmethod
    def completa(ruta):
        with open(ruta, "rb") as f:
            datos = f.read()
        if not datos.endswith(b"\r\n"):
            return False
        ultima = datos[:-2].rsplit(b"\r\n", 1)[-1]
        return ultima.startswith(b"90")

    def huella(self):
        """The database's contents: every order's start rewrites the stored queries, so the
        file's bytes are no measure of them."""
        rc, filas, err = self.sql(self.base, ".dump")
        if rc != 0:
            return "ilegible: " + err
        return hashlib.sha256("\n".join(sorted(filas)).encode()).hexdigest()

    # --- the checks after a kill ---------------------------------------------------------------
    def controlo(self, escenario, intento, conjuntos):
        def falla(texto):
            self.fallas.append("%s #%d: %s" % (escenario, intento, texto))

        if not os.path.isfile(self.base):
            falla("Quelnor.MDB no existe")
            return None
        rc, salida, err = self.lote("errores")
        if rc not in (0, 1):
            falla("quelnor-lote errores terminó con %d: %s" % (rc, err.strip()))
        rc, filas, err = self.sql(self.base, "PRAGMA integrity_check;")
        if rc != 0 or filas != ["ok"]:
            falla("integrity_check: %s %s" % (filas[:3], err))
        actual, problema = self.nifs()
        if actual is None:
            falla("no se pudieron leer los sujetos: %s" % problema)
            return None
        if problema:
            falla(problema)
        cual = None
        for nombre, conjunto in conjuntos.items():
            if actual == conjunto:
                cual = nombre
        if cual is None:
            falla("los sujetos del período no son ni el conjunto viejo ni el nuevo (%d filas)"
                  % len(actual))
        fecha = self.cabecera()
        if fecha is None:
            falla("no se encuentra la cabecera del período")
        archivos = self.presentaciones()
        for ruta in archivos:
            if not self.completa(ruta):
                falla("archivo de presentación incompleto: %s" % os.path.basename(ruta))
        if fecha is not None and fecha != "00000000" and not any(
                self.completa(r) for r in archivos):
            falla("cabecera marcada generada (%s) sin archivo de presentación completo" % fecha)
        return cual


def versiones(prueba):
    rc, filas, err = prueba.sql(prueba.base, "SELECT count(*) FROM Presentaciones;")
    return int(filas[0]) if rc == 0 and filas else None


def controlo_version(prueba, intento, antes):
    """After a kill of `generar`: never a filed version without its complete file, never a
    marked header without its version."""
    def falla(texto):
        prueba.fallas.append("generar #%d: %s" % (intento, texto))

    despues = versiones(prueba)
    if despues is None:
        falla("no se pudo contar las versiones presentadas")
        return
    marcada = prueba.cabecera() not in (None, "00000000")
    if marcada != (despues == antes + 1) or despues not in (antes, antes + 1):
        falla("cabecera %s con %d versiones nuevas" % ("marcada" if marcada else "sin marcar",
                                                       despues - antes))
        return
    if not marcada:
        return
    rc, filas, err = prueba.sql(
        prueba.base, "SELECT Sha256 || '|' || Secuencia FROM Presentaciones ORDER BY Id DESC "
        "LIMIT 1;")
    huella, secuencia = filas[0].split("|") if rc == 0 and filas else ("", "")
    completos = {}
    for ruta in prueba.presentaciones():
        if prueba.completa(ruta):
            with open(ruta, "rb") as f:
                completos[hashlib.sha256(f.read()).hexdigest()] = ruta
    if huella not in completos:
        falla("versión registrada sin su archivo de presentación completo")
        return
    destino = os.path.join(prueba.trabajo, "reexportada")
    shutil.rmtree(destino, ignore_errors=True)
    os.makedirs(destino)
    rc, salida, err = prueba.lote("exportar-presentacion", "--periodo", PERIODO, "--secuencia",
                                  secuencia, "--destino", destino)
    if rc != 0:
        falla("exportar-presentacion terminó con %d: %s" % (rc, err.strip()))
        return
    with open(salida.strip(), "rb") as f, open(completos[huella], "rb") as g:
        if f.read() != g.read():
            falla("el archivo exportado no es idéntico al presentado")


def momento(duracion):
    """When to kill a run that takes duracion seconds: anywhere in it, or, half of the time,
    in its last part, where the work is committed, renamed into place or marked done."""
    if random.random() < 0.5:
        return random.uniform(0, duracion * 1.1)
    return random.uniform(duracion * 0.6, duracion * 1.2)


def mato(prueba, orden, demora):
    """Runs the order and kills it after demora seconds: True when it was still working.
    An order that ends before the kill must end well: its output goes nowhere, so its status
    is all that tells a fault (a sanitized build ends a faulty process with status 86)."""
    proceso = subprocess.Popen(prueba.argumentos(*orden), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        proceso.wait(timeout=demora)
    except subprocess.TimeoutExpired:
        vivo = proceso.poll() is None
        proceso.send_signal(signal.SIGKILL)
        proceso.wait()
        if vivo and proceso.returncode == -signal.SIGKILL:
            return True
    if proceso.returncode != 0:
        prueba.fallas.append("%s terminó por sí solo con %d" % (orden[0], proceso.returncode))
    return False


def mido(prueba, orden):
    inicio = time.monotonic()
    rc, _, err = prueba.lote(*orden)
    return time.monotonic() - inicio, rc, err


def preparo(prueba):
    rc, filas, err = prueba.sql(
        os.path.join(prueba.programa, "SI010000.MDB"),
        "SELECT Tipo, Desde, Longitud FROM DisenioImportacion WHERE Orden > 0 ORDER BY Tipo, "
        "Orden;")
    if rc != 0:
        sys.exit("No se pudo leer el diseño de importación: " + err)
    disenio = os.path.join(prueba.trabajo, "disenio.tsv")
    with open(disenio, "w", encoding="utf-8") as f:
        f.write("\n".join(filas) + "\n")
    generador = os.path.join(RAIZ, "bench", "genera_importacion.py")
    archivos = {}
    for nombre, cantidad in (("viejo", SUJETOS_VIEJOS), ("nuevo", SUJETOS_NUEVOS)):
        carpeta = os.path.join(prueba.trabajo, nombre)
        os.makedirs(carpeta)
        subprocess.run([sys.executable, generador, str(cantidad), disenio, carpeta], check=True)
        ruta = os.path.join(carpeta, "sujetos.txt")
        if nombre == "nuevo":
            # Other subjects altogether: the same valid lines under other identifiers.
            with open(ruta, "rb") as f:
                datos = f.read()
            with open(ruta, "wb") as f:
                f.write(datos.replace(b"NIF", b"NUE"))
        archivos[nombre] = ruta
    rc, _, err = prueba.lote("declarar", "--periodo", PERIODO)
    if rc != 0:
        sys.exit("declarar terminó con %d: %s" % (rc, err))
    conjuntos = {}
    for nombre in ("nuevo", "viejo"):
        rc, _, err = prueba.lote(*prueba.importar(archivos[nombre]))
        if rc != 0:
            sys.exit("importar %s terminó con %d: %s" % (nombre, rc, err))
        conjuntos[nombre], problema = prueba.nifs()
        if conjuntos[nombre] is None or problema:
            sys.exit("No se pudieron leer los sujetos importados: %s" % problema)
    return archivos, conjuntos


def escenario_importar(prueba, k, archivos, conjuntos, resumen):
    # How long a full replacement takes, to spread the kills over it (the set ends "viejo").
    duracion, rc, err = mido(prueba, prueba.importar(archivos["nuevo"]))
    if rc != 0:
        sys.exit("importar terminó con %d: %s" % (rc, err))
    actual = "nuevo"
    en_curso = viejos = nuevos = 0
    for intento in range(1, k + 1):
        otro = "viejo" if actual == "nuevo" else "nuevo"
        if mato(prueba, prueba.importar(archivos[otro]), momento(duracion)):
            en_curso += 1
        cual = prueba.controlo("importar", intento, conjuntos)
        if cual == otro:
            nuevos += 1
        elif cual == actual:
            viejos += 1
        if cual is not None:
            actual = cual
    resumen.append("importar: %d muertes, %d en plena tarea (importación de %.2f s); quedó el "
                   "conjunto viejo %d veces y el nuevo %d" % (k, en_curso, duracion, viejos,
                                                             nuevos))


def limpio_generacion(prueba):
    for ruta in prueba.presentaciones():
        os.remove(ruta)
    rc, _, err = prueba.sql(
        prueba.base, "UPDATE Cabecera SET FechaGeneracion = '00000000' WHERE CUIT = %s AND "
        "Periodo = %s;" % (CUIT, PERIODO))
    if rc != 0:
        sys.exit("No se pudo desmarcar la cabecera: " + err)


def escenario_generar(prueba, k, archivos, conjuntos, resumen):
    # A declaration the checks approve: the old subjects and one retribution for each.
    for orden in (prueba.importar(archivos["viejo"]),
                  ("importar", "--periodo", PERIODO, "--tipo", "2", "--archivo",
                   os.path.join(os.path.dirname(archivos["viejo"]), "retribuciones.txt"),
                   "--reemplazar")):
        rc, _, err = prueba.lote(*orden)
        if rc != 0:
            sys.exit("%s terminó con %d: %s" % (" ".join(orden[:5]), rc, err))
    limpio_generacion(prueba)
    duracion, rc, err = mido(prueba, ("generar", "--periodo", PERIODO, "--sin-colocaciones"))
    if rc != 0:
        sys.exit("generar terminó con %d: %s" % (rc, err))
    if prueba.cabecera() == "00000000" or not prueba.presentaciones():
        sys.exit("generar no dejó la presentación ni marcó la cabecera")
    en_curso = generadas = 0
    for intento in range(1, k + 1):
        limpio_generacion(prueba)
        antes = versiones(prueba)
        if mato(prueba, ("generar", "--periodo", PERIODO, "--sin-colocaciones"),
                momento(duracion)):
            en_curso += 1
        prueba.controlo("generar", intento, conjuntos)
        controlo_version(prueba, intento, antes)
        if prueba.cabecera() not in (None, "00000000"):
            generadas += 1
    resumen.append("generar: %d muertes, %d en plena tarea (generación de %.2f s); quedó "
                   "generada %d veces, sin generar %d" % (k, en_curso, duracion, generadas,
                                                         k - generadas))


def escenario_compactar(prueba, k, conjuntos, resumen):
    duracion, rc, err = mido(prueba, ("compactar",))
    if rc != 0:
        sys.exit("compactar terminó con %d: %s" % (rc, err))
    copia = os.path.join(prueba.programa, "pp.cmp")
    en_curso = restos = reemplazos = 0
    for intento in range(1, k + 1):
        antes = prueba.huella()
        archivo = os.stat(prueba.base).st_ino
        if mato(prueba, ("compactar",), momento(duracion)):
            en_curso += 1
        if os.path.isfile(prueba.base):
            if os.stat(prueba.base).st_ino != archivo:
                reemplazos += 1
            if prueba.huella() != antes:
                prueba.fallas.append("compactar #%d: cambió el contenido de la base" % intento)
        prueba.controlo("compactar", intento, conjuntos)
        if os.path.exists(copia):
            # A copy the kill left is the program's own: the next compaction removes it (and
            # its journal) and compacts, the contents unchanged.
            restos += 1
            huella = prueba.huella()
            rc, _, err = prueba.lote("compactar")
            if rc != 0 or prueba.huella() != huella:
                prueba.fallas.append("compactar #%d: con pp.cmp sobrante terminó con %d (%s)"
                                     % (intento, rc, err.strip()))
            for resto in (copia, copia + "-journal"):
                if os.path.exists(resto):
                    prueba.fallas.append("compactar #%d: la compactación siguiente dejó %s"
                                         % (intento, os.path.basename(resto)))
                    os.remove(resto)
    rc, _, err = prueba.lote("compactar")
    if rc != 0:
        prueba.fallas.append("compactar: al final terminó con %d: %s" % (rc, err.strip()))
    prueba.controlo("compactar", k + 1, conjuntos)
    resumen.append("compactar: %d muertes, %d en plena tarea (compactación de %.2f s); la base "
                   "quedó reemplazada %d veces; pp.cmp sobrante %d veces" % (
                       k, en_curso, duracion, reemplazos, restos))


def main():
    argumentos = sys.argv[1:]
    semilla = None
    if "--semilla" in argumentos:
        i = argumentos.index("--semilla")
        semilla = int(argumentos[i + 1])
        del argumentos[i:i + 2]
    if len(argumentos) > 1 or (argumentos and not argumentos[0].isdigit()):
        sys.exit(__doc__)
    k = int(argumentos[0]) if argumentos else 5
    semilla = semilla if semilla is not None else random.randrange(1 << 30)
    random.seed(semilla)
    suite = os.environ.get("QUELNOR_SUITE_DIR") or os.path.join(RAIZ, "build", "suite")
    for ruta in (os.path.join(suite, "kavrel.mdb"), os.path.join(suite, "Quelnor", "quelnor-lote")):
        if not os.path.exists(ruta):
            sys.exit("Falta %s: compile primero." % ruta)
    if not shutil.which("sqlcipher"):
        sys.exit("Falta el programa sqlcipher.")

    trabajo = tempfile.mkdtemp(prefix="quelnor-muertes.")
    try:
        prueba = Prueba(suite, trabajo)
        archivos, conjuntos = preparo(prueba)
        resumen = []
        escenario_importar(prueba, k, archivos, conjuntos, resumen)
        escenario_generar(prueba, k, archivos, conjuntos, resumen)
        escenario_compactar(prueba, k, conjuntos, resumen)
        print("semilla %d" % semilla)
        for linea in resumen:
            print(linea)
        for falla in prueba.fallas:
            print("FALLA " + falla)
        print("%d controles fallidos" % len(prueba.fallas))
        return 1 if prueba.fallas else 0
    finally:
        if os.environ.get("QUELNOR_CONSERVAR"):
            print("carpeta de trabajo: " + trabajo)
        else:
            shutil.rmtree(trabajo, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
