#!/usr/bin/env python3
"""Valid import files for the import benchmark.

    genera_importacion.py N DISENIO CARPETA

DISENIO is the layout as the code-tables database holds it: one row per field, tab separated
(Tipo, Desde, Longitud), in Tipo and Orden order. Writes into CARPETA:

    sujetos.txt          N subjects of period 02/2014 (two natural persons for every legal one)
    retribuciones.txt    one retribution for each of those subjects
    sujetos.csv          the N subjects as the import stages them (the columns of R2_Sujetos),
                         for the database shell's bare .import

Lines end with CR LF and are Windows-1252 (plain ASCII here). Every value passes the field
rules with the delivered code tables for informant 30-71234567-1 and period 201402.
"""

import sys


def leo_disenio(ruta):
    campos = {}
    with open(ruta, encoding="utf-8") as f:
        for linea in f:
            partes = linea.rstrip("\r\n").split("\t")
            if len(partes) < 3:
                continue
            tipo, desde, longitud = partes[0], int(partes[1]), int(partes[2])
            campos.setdefault(tipo, []).append((desde, longitud))
    return campos


def armo_linea(campos, valores):
    largo = max(d + l - 1 for d, l in campos)
    linea = [" "] * largo
    for (desde, longitud), valor in zip(campos, valores):
        texto = valor[:longitud].ljust(longitud)
        linea[desde - 1:desde - 1 + longitud] = texto
    return "".join(linea)


def sujeto(i):
    nif = "NIF%09d" % i
    if i % 3 == 2:
        # A legal person: entity type, no document, no nationality.
        return [
            "2", nif, "EMPRESA EXTRANJERA %d" % i, "01", "", "000", "000", "840",
            "DELAWARE", "WILMINGTON", "ORANGE STREET 1209", "840", "20010315", "840",
            "00000000000", "", "00000000000",
        ]
    return [
        "1", nif, "PEREZ JUAN %d" % i, "01", "AB%07d" % i, "840", "724", "840",
        "NEW YORK", "NEW YORK", "5TH AVENUE 1234", "076", "19750412", "840",
        "00000000000", "", "00000000000",
    ]


def retribucion(i):
    return [
        "NIF%09d" % i, "001", "20140215", "%015d" % (12345 + i % 1000), "USD",
        "%015d" % 1500, "%015d" % 1000, "BANK OF AMERICA", "CORRIENTE",
        "ACC%012d" % i, "840",
    ]


def fila_csv(valores):
    """The subject as staged: the columns of R2_Sujetos in their order."""
    (tipo, nif, nombre, doc, nro, expidio, nacionalidad, residencia, estado, ciudad,
     direccion, lugar, fecha, residencia_trib, cdi, representante, cuit_rep) = valores
    columnas = [
        "30712345671", "201402", tipo, nif.strip().upper(), nombre.ljust(30).upper(),
        doc.ljust(2), nro.strip(), expidio.ljust(3), nacionalidad.ljust(3),
        residencia.ljust(3), estado.ljust(30).upper(), ciudad.ljust(30).upper(),
        direccion.ljust(50).upper(), lugar.ljust(3), fecha.ljust(8), residencia_trib.ljust(3),
        cdi.ljust(11), str(int(cuit_rep or "0")), representante.ljust(30).upper(),
    ]
    return ",".join(columnas)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    disenio = leo_disenio(sys.argv[2])
    carpeta = sys.argv[3]
    with open(carpeta + "/sujetos.txt", "w", encoding="cp1252", newline="") as txt, \
            open(carpeta + "/sujetos.csv", "w", encoding="utf-8", newline="") as csv:
        for i in range(n):
            valores = sujeto(i)
            txt.write(armo_linea(disenio["01"], valores) + "\r\n")
            csv.write(fila_csv(valores) + "\n")
    with open(carpeta + "/retribuciones.txt", "w", encoding="cp1252", newline="") as txt:
        for i in range(n):
            txt.write(armo_linea(disenio["02"], retribucion(i)) + "\r\n")


if __name__ == "__main__":
    main()
