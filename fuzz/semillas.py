#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz targets into fuzz/corpus/<target>/semilla-*.

The import seeds are real import files: records laid out by the master import layout
(data/DisenioImportacion.tsv) with the field values the import tests use, in Windows-1252,
preceded by the byte that chooses the record type. The spreadsheet seeds are CSV files of the
three types as spreadsheets write them (captions or short names, each separator, encoding and
line end, quoted cells) and the odd ones (a first row "sep=;", amounts without digits, rows too
long, a quote never closed, NUL, UTF-16, names alone), after the byte that chooses the type and
the largest row. The report template seeds are the shipped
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


CORTOS = {
    "01": "TipoPersona NIF ApynRsoc TipoDoc_Ent NroDoc_Descripcion PaisExpidio Nacionalidad "
          "PaisResidencia EstadoProvincia CiudadLocalidad Direccion LugarNacimiento_Constitucion "
          "FechaNacimiento_Constitucion ResidenciaTributaria CDI ApynRepresentante "
          "CUITRepresentante".split(),
    "02": "NIF TipoRetribucion FechaPago MontoPesos TipoMoneda MontoMonedaOriginal "
          "ImpuestoRetenido DenominacionEntidad TipoCuenta NumeroCuenta PaisDestino".split(),
    "03": "NIF TipoInversion DescripcionTenencia DetalleOtrosActivos ClaveIdentificacionInversion "
          "ValorFinal ValorRenta ValorDividendos ValorOtrasRentas".split(),
}


def titulos(tipo):
    """The captions of the master layout's fields, in order."""
    with open(RAIZ / "data" / "DisenioImportacion.tsv", encoding="utf-8") as f:
        return [fila["Descripcion"] for fila in csv.DictReader(f, delimiter="\t")
                if fila["Tipo"] == tipo and int(fila["Orden"]) > 0]


def celda(valor, sep):
    """A cell as a spreadsheet writes it: quoted when it holds the separator, a quote or a
    line break, with its quotes doubled."""
    if any(c in valor for c in (sep, '"', "\r", "\n")):
        return '"' + valor.replace('"', '""') + '"'
    return valor


def planilla(filas, sep=";", fin="\r\n", codificacion="utf-8", marca=False):
    texto = fin.join(sep.join(celda(v, sep) for v in fila) for fila in filas) + fin
    datos = texto.encode(codificacion)
    return (b"\xef\xbb\xbf" if marca else b"") + datos


def primer_byte(tipo, limite):
    """The byte that chooses the record type ("01", "02", "03") and the largest row (0: 64,
    1: 200, 2: 4096 bytes, 3: the reader's own) in fuzz_lector_planilla."""
    t = int(tipo) - 1
    return bytes([next(b for b in range(256) if (b + 2) % 3 == t and (b // 3) % 4 == limite)])


def lector_planilla():
    o = "fuzz_lector_planilla"
    suj = [v if v else "" for v in sujeto("NIF0100")]
    jur = juridico("NIF0101")
    ret = ["NIF0001", "1", "15/02/2014", "1.234,56", "USD", "15,00", "10", 'Banco "Central"; SA',
           "Corriente", "ACC-1", "840"]
    ret_pes = ["NIF0002", "001", "2014-02-15", "123.45", "PES", "123.45", "0", "Banco\r\nNación",
               "Caja de Ahorro", "CA 2", "32"]
    col = ["NIF0001", "1", "0", "", "CLAVE-1", "1000", "5,00", "0", "0"]
    escribo(o, "sujetos-cortos", primer_byte("01", 3) + planilla([CORTOS["01"], suj, jur]))
    escribo(o, "sujetos-titulos-1252-tab",
            primer_byte("01", 3) + planilla([titulos("01"), sujeto("NIF0102", "Muñoz José")],
                                            sep="\t", codificacion="cp1252"))
    escribo(o, "retribuciones-titulos-bom",
            primer_byte("02", 3) + planilla([titulos("02"), ret, ret_pes], marca=True))
    escribo(o, "retribuciones-coma-lf",
            primer_byte("02", 2) + planilla([CORTOS["02"], ret, ret_pes], sep=",", fin="\n"))
    escribo(o, "retribuciones-cr",
            primer_byte("02", 1) + planilla([CORTOS["02"], ret], fin="\r"))
    escribo(o, "colocaciones", primer_byte("03", 3) + planilla([CORTOS["03"], col]))
    escribo(o, "colocaciones-sin-detalle",
            primer_byte("03", 3) + planilla([[c for c in CORTOS["03"] if c != "DetalleOtrosActivos"]
                                             + [""], col[:3] + col[4:] + [""]]))
    # A first row naming the separator, bare and quoted.
    escribo(o, "sep-punto-y-coma", primer_byte("02", 3) + b"sep=;\r\n" + planilla([CORTOS["02"], ret]))
    escribo(o, "sep-coma-comillas",
            primer_byte("02", 3) + b'"SEP=,"\n' + planilla([CORTOS["02"], ret], sep=",", fin="\n"))
    escribo(o, "sep-sin-separador", primer_byte("02", 3) + b"sep=\n" + planilla([CORTOS["02"]]))
    # Amounts with no digit, three decimals, thousands, a sign; dates of every form and none.
    montos = [["NIF0001", "1", f, m, "USD", m, m, "B", "C", "N", "840"]
              for f, m in [("15/02/2014", "+"), ("20140215", "."), ("2014-2-5", ","),
                           ("5/2/2014", "1.234"), ("febrero", "1,234.56"), ("", "-5"),
                           ("15/02/14", "+7"), ("31/02/2014", "1 234,5")]]
    escribo(o, "importes-y-fechas", primer_byte("02", 3) + planilla([CORTOS["02"]] + montos))
    # Rows the reader cannot take: too long for the smallest limits, a quote never closed.
    escribo(o, "fila-larga",
            primer_byte("02", 1) + planilla([CORTOS["02"], ["X" * 300] + ret[1:], ret]))
    escribo(o, "comillas-sin-cerrar",
            primer_byte("02", 3) + planilla([CORTOS["02"], ret]) + b'NIF9;1;15/02/2014;1;USD;1;0;"Banco;C;N;840\r\n'
            + planilla([ret]))
    escribo(o, "comillas-al-limite",
            primer_byte("02", 1) + planilla([CORTOS["02"]]) + b'NIF9;1;15/02/2014;1;USD;1;0;"'
            + b"z" * 150 + b"\n" + b"z" * 150 + b'";C;N;840\r\n' + planilla([ret]))
    # Bytes no text holds, encodings the reader does not take, rows with nothing.
    escribo(o, "nul", primer_byte("02", 3) + planilla([CORTOS["02"], ret]) + b"NIF\x009;1\r\n")
    escribo(o, "utf8-y-luego-1252",
            primer_byte("01", 3) + planilla([CORTOS["01"], sujeto("NIF0103", "Muñoz")])
            + planilla([sujeto("NIF0104", "Muñoz")], codificacion="cp1252"))
    escribo(o, "utf16", primer_byte("02", 3) + planilla([CORTOS["02"], ret], codificacion="utf-16"))
    escribo(o, "utf16-be-sin-marca",
            primer_byte("02", 3) + planilla([CORTOS["02"], ret], codificacion="utf-16-be"))
    escribo(o, "solo-titulos", primer_byte("02", 3) + planilla([CORTOS["02"]]))
    escribo(o, "filas-vacias",
            primer_byte("02", 3) + planilla([CORTOS["02"], [""] * 11, [], ret, [""] * 3]))
    escribo(o, "celdas-de-mas", primer_byte("02", 3) + planilla([CORTOS["02"] + [""],
                                                                 ret + ["sin titulo", "y", "z"]]))
    escribo(o, "columnas-desconocidas",
            primer_byte("02", 3) + planilla([["NIF", "Moneda", "nif"] + CORTOS["02"][1:], ret]))
    escribo(o, "vacio", primer_byte("01", 3))


if __name__ == "__main__":
    importacion()
    rutinas()
    cuit_linea()
    plantilla()
    lector_planilla()
