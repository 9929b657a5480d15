#!/usr/bin/env python3
"""The floors of the house, checked.

Every folder of the program is a floor, and an include may only point at a floor it is
allowed to stand on (the table below): the database layer at the bottom, the base routines,
the rule engine, the core of each feature (no widgets), the common screen routines, the
screens, the window program on top; the batch command stands on the cores. An include that
runs the wrong way fails here, with the file, the line and the floors it joins.

Also checked: only db/ calls the engine's C functions (sqlite3_*), and the batch command,
when its path is given, loads neither Qt Widgets nor Qt PrintSupport.

    capas.py RAIZ [quelnor-lote]
"""
import os
import re
import subprocess
import sys

CORES = ["periods/core", "entry/core", "import/core", "generation/core", "reports/core",
         "verification/core", "suite/core"]
UIS = ["periods/ui", "entry/ui", "import/ui", "generation/ui", "reports/ui", "suite/ui"]

# Which floors each floor may include, besides itself.
PERMITIDOS = {
    "db": [],
    "base": ["db"],
    "validation": ["base", "db"],
    "periods/core": ["validation", "base", "db"],
    "entry/core": ["validation", "base", "db"],
    "reports/core": ["validation", "base", "db"],
    # The import writes the record tables' columns as the entry data classes list them.
    "import/core": ["entry/core", "validation", "base", "db"],
    # The generation reads headers and records and renders the summary form.
    "generation/core": ["entry/core", "periods/core", "reports/core", "validation", "base", "db"],
    # The check of a presentation file runs the import's checks on its records.
    # The differences between filed versions read them through the generation's store.
    "verification/core": ["import/core", "generation/core", "entry/core", "validation", "base",
                          "db"],
    "comun": CORES + ["validation", "base", "db"],
    "periods/ui": ["comun"] + CORES + ["validation", "base", "db"],
    "entry/ui": ["comun"] + CORES + ["validation", "base", "db"],
    "reports/ui": ["comun"] + CORES + ["validation", "base", "db"],
    # The import and generation screens print through the report screens.
    "import/ui": ["reports/ui", "comun"] + CORES + ["validation", "base", "db"],
    "generation/ui": ["reports/ui", "comun"] + CORES + ["validation", "base", "db"],
    # The host suite's registry reads its files and Quelnor.MDB's headers, no feature's core.
    "suite/core": ["base", "db"],
    # The host suite's window stands on its registry and the common screen routines only.
    "suite/ui": ["suite/core", "comun", "base", "db"],
    "app": [u for u in UIS if u != "suite/ui"] + ["comun"] + CORES + ["validation", "base", "db"],
    "lote": CORES + ["validation", "base", "db"],
    # The help generator reads the rule catalogue and the batch command's help.
    "tools": ["lote"] + CORES + ["validation", "base", "db"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def piso(ruta):
    """The floor a path (relative to the root) belongs to, or None outside the program."""
    partes = ruta.split("/")
    if len(partes) > 2 and "/".join(partes[:2]) in CORES + UIS:
        return "/".join(partes[:2])
    return partes[0] if partes[0] in PERMITIDOS else None


def fuentes(raiz):
    for carpeta in PERMITIDOS:
        for dp, _, archivos in os.walk(os.path.join(raiz, carpeta)):
            for a in archivos:
                if a.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dp, a), raiz)


def main():
    raiz = sys.argv[1]
    faltas = []
    vistos = set()
    for rel in fuentes(raiz):
        if rel in vistos:
            continue
        vistos.add(rel)
        origen = piso(rel)
        texto = open(os.path.join(raiz, rel), encoding="utf-8").read()
        for m in INCLUDE.finditer(texto):
            destino = piso(m.group(1))
            linea = texto.count("\n", 0, m.start()) + 1
            if destino and destino != origen and destino not in PERMITIDOS[origen]:
                faltas.append(f"{rel}:{linea}: {origen} no puede incluir {m.group(1)} ({destino})")
        if origen != "db":
            for n, l in enumerate(texto.splitlines(), 1):
                if re.search(r"\bsqlite3_\w+", l) and not l.lstrip().startswith("//"):
                    faltas.append(f"{rel}:{n}: llamada al motor fuera de db/: {l.strip()}")
    if len(sys.argv) > 2:
        ldd = subprocess.run(["ldd", sys.argv[2]], capture_output=True, text=True).stdout
        for lib in ("libQt6Widgets", "libQt6PrintSupport"):
            if lib in ldd:
                faltas.append(f"{sys.argv[2]}: el comando por lotes carga {lib}")
    for f in faltas:
        print(f)
    print(f"{len(vistos)} archivos revisados, {len(faltas)} faltas")
    return 1 if faltas else 0


if __name__ == "__main__":
    sys.exit(main())
