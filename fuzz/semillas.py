#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz targets into fuzz/corpus/<target>/semilla-*.

The import seeds are real import files: records laid out by the master import layout
(data/DisenioImportacion.tsv) with the field values the import tests use, in Windows-1252,
preceded by the byte that chooses the record type. The report template seeds are the shipped
templates (reports/plantillas). Run it again after the layout or the templates change; the
fuzzers' own findings stay beside these seeds in the same folders.
"""

import csv
import pathlib
import shutil

RAIZ = pathlib.Path(__file__).resolve().parent.parent
CORPUS = RAIZ / "fuzz" / "corpus"


def escribo(objetivo, nombre, datos):
    carpeta = CORPUS / objetivo
    carpeta.mkdir(parents=True, exist_ok=True)
    if isinstance(datos, str):
        datos = datos.encode("utf-8")
    (carpeta / ("semilla-" + nombre)).write_bytes(datos)


def disenio():
    campos = {"01": [], "02": [], "03": []}
    with open(RAIZ / "data" / "DisenioImportacion.tsv", encoding="utf-8") as f:
        for fila in csv.DictReader(f, delimiter="\t"):
            if int(fila["Orden"]) > 0:
                campos[fila["Tipo"]].append((int(fila["Desde"]), int(fila["Longitud"])))
    return campos


CAMPOS = disenio()


def linea(tipo, valores):
    campos = CAMPOS[tipo]
    assert len(valores) == len(campos), (tipo, len(valores), len(campos))
    largo = max(d - 1 + n for d, n in campos)
    texto = [" "] * largo
    for (desde, ancho), valor in zip(campos, valores):
        valor = valor[:ancho]
        texto[desde - 1 : desde - 1 + len(valor)] = list(valor)
    return "".join(texto).encode("cp1252")


def sujeto(nif, nombre="Perez Juan"):
    return ["1", nif, nombre, "01", "AB123456", "840", "724", "840", "New York", "New York",
            "5th Avenue 1234", "076", "19750412", "840", "00000000000", "", "00000000000"]


def juridico(nif):
    return ["2", nif, "Empresa Extranjera SA", "01", "", "000", "000", "840", "Delaware",
            "Wilmington", "Orange Street 1209", "840", "20010315", "840", "00000000000", "",
            "00000000000"]


def retribucion(nif, moneda="USD"):
    # In pesos the amount in the original currency is the amount in pesos.
    original = "000000000012345" if moneda == "PES" else "000000000001500"
    return [nif, "001", "20140215", "000000000012345", moneda, original,
            "000000000001000", "Bank of America", "Corriente", "ACC-" + nif, "840"]


def colocacion(nif):
    return [nif, "01", "00", "", "CLAVE-" + nif, "000000000100000", "000000000000500",
            "000000000000000", "000000000000000"]


def archivo(tipo, lineas, fin=b"\r\n"):
    return tipo.encode() + b"".join(l + fin for l in lineas)


def importacion():
    o = "fuzz_linea_importacion"
    escribo(o, "sujetos", archivo("1", [linea("01", sujeto("NIF0100")),
                                         linea("01", juridico("NIF0101"))]))
    escribo(o, "sujetos-acentos", archivo("1", [linea("01", sujeto("NIF0102", "Muñoz José €"))]))
    escribo(o, "sujetos-duplicados", archivo("1", [linea("01", sujeto("NIF0103")),
                                                    linea("01", sujeto("nif0103"))]))
    representante = sujeto("NIF0104")
    representante[14:17] = ["20123456786", "Gomez Ana", "20301234563"]
    escribo(o, "sujetos-representante", archivo("1", [linea("01", representante)]))
    escribo(o, "sujetos-fin-lf", archivo("1", [linea("01", sujeto("NIF0105"))], b"\n"))
    escribo(o, "sujetos-fin-cr", archivo("1", [linea("01", sujeto("NIF0106")),
                                               linea("01", juridico("NIF0107"))], b"\r"))
    escribo(o, "sujetos-corta", b"1" + linea("01", sujeto("NIF0108"))[:100] + b"\r\n")
    escribo(o, "sujetos-byte-invalido",
            archivo("1", [linea("01", sujeto("NIF0109")), b"\x81" + linea("01", sujeto("X"))]))
    escribo(o, "vacio", b"1")
    escribo(o, "retribuciones", archivo("2", [linea("02", retribucion("NIF0001")),
                                              linea("02", retribucion("NIF0002", "PES"))]))
    escribo(o, "retribuciones-sin-sujeto", archivo("2", [linea("02", retribucion("NIF9999"))]))
    escribo(o, "retribuciones-duplicadas", archivo("2", [linea("02", retribucion("NIF0003"))] * 2))
    escribo(o, "colocaciones", archivo("3", [linea("03", colocacion("NIF0001")),
                                             linea("03", colocacion("NIF0002"))]))
    custodia = colocacion("NIF0003")
    custodia[1:4] = ["04", "99", "Acciones de Ñandú"]
    escribo(o, "colocaciones-custodia", archivo("3", [linea("03", custodia)]))


def rutinas():
    o = "fuzz_rutinas"
    # width (signed byte), options, fill/replacement byte, then the text
    casos = {
        "fecha": b"\x08\x00 " + b"29022024",
        "fecha-invalida": b"\x08\x01*" + b"31042024",
        "fecha-barras": b"\x0a\x02?" + b"15/02/2014",
        "fecha-letras": b"\x08\x03 " + b"0a012014",
        "cuit-guiones": b"\x0d\x00 " + b"20-12345678-9",
        "cuit": b"\x0b\x06 " + b"30712345671",
        "cuit-excepcion": b"\x0b\x00 " + b"20176543215",
        "windows1252": b"\x14\x01_" + "Ñandú €‚ƒ„…†‡ˆ‰Š‹ŒŽ".encode("cp1252") + b"\x81\x8d\x8f\x90\x9d",
        "utf8": b"\x05\x81?" + "漢字 😀 Ñ".encode("utf-8"),
        "utf16-suelto": b"\x06\x00?" + b"\x00\xd8A\x00\x3d\xd8\x00\xde",
        "ancho-negativo": b"\xf6\x07 " + b"texto",
        "blancos": b"\x03\x80 " + b"        ",
        "numero": b"\x0f\x07 " + b"000000000012345",
    }
    for nombre, datos in casos.items():
        escribo(o, nombre, datos)


def cuit_linea():
    o = "fuzz_cuit_linea"
    casos = {
        "guiones": "30-71234567-1",
        "digitos": "30712345671",
        "sobrante": "20-12345678-9' OR ''='",
        "espacios": "Quelnor\n30-71234567-1",
        "importar": "--cuit\n30-71234567-1\nimportar\n--periodo\n201402\n--tipo\n1\n--archivo\nx.txt",
        "igual": "--cuit=20123456789\0errores",
        "generar": "--cuit\n30712345671\ngenerar\n--periodo=201402\n--destino\n/tmp\n"
                   "--sin-colocaciones\n--formulario\nf.pdf",
        "declarar": "declarar\n--cuit\n27-17654321-9\n--periodo\n201402\n--secuencia\n01\n"
                    "--sin-movimientos\n--eliminar-datos",
        "ayuda": "--ayuda",
        "repetida": "--cuit\n1\n--cuit\n2\ncompactar",
        "carpeta": "--carpeta\n/ruta con espacios/\"Quelnor\"\n--cuit\n漢字\nerrores",
    }
    for nombre, datos in casos.items():
        escribo(o, nombre, datos)


def plantilla():
    o = "fuzz_plantilla"
    for p in sorted((RAIZ / "reports" / "plantillas").iterdir()):
        carpeta = CORPUS / o
        carpeta.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(p, carpeta / ("semilla-" + p.name))
    escribo(o, "minima", '{"formato": "quelnor-reporte", "version": 1, "tipo": "listado",'
            ' "formulas": ["TituloReporte"], "encabezado": {"alto": 10, "elementos": '
            '[{"x": 0, "y": 0, "texto": "{TituloReporte}"}]}, "origen": "TblErrores",'
            ' "detalle": {"filas": [[{"campo": "DESC_ERR", "titulo": "Descripción", "ancho": 100,'
            ' "lineas": 0, "total": false}]]}, "final": {"cantidad": "Cantidad: {Cantidad}",'
            ' "vacio": "Sin errores", "totales": "Totales"}}')
    escribo(o, "formulario", '{"formato": "quelnor-reporte", "version": 1, "tipo": "formulario",'
            ' "hoja": {"papel": "Oficio", "orientacion": "horizontal"}, "formulas": ["A_1"],'
            ' "elementos": [{"tipo": "recuadro", "x": 1, "y": 2, "ancho": 3, "alto": 4,'
            ' "relleno": 240}, {"tipo": "linea", "x": 0, "y": 0, "x2": 5, "y2": 5},'
            ' {"x": 0, "y": 0, "texto": "{a_1} {Pagina}", "alineacion": "centro", "lineas": 2}]}')


if __name__ == "__main__":
    importacion()
    rutinas()
    cuit_linea()
    plantilla()
