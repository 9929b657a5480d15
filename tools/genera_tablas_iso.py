#!/usr/bin/env python3
"""Regenerates the country and currency code tables of SI010000.MDB.

Reads the ISO data of Debian's iso-codes package:
  /usr/share/iso-codes/json/iso_3166-1.json  countries (numeric code, English name)
  /usr/share/iso-codes/json/iso_4217.json    currencies (alphabetic code, English name)
  /usr/share/locale/es/LC_MESSAGES/iso_3166-1.mo and iso_4217.mo  Spanish names
and writes, sorted by code:
  data/tablas/tblPais.tsv        every ISO 3166-1 country by its three-digit numeric code
  data/tablas/tblTipoMoneda.tsv  "PES" (Argentine peso) plus the currencies in MONEDAS

Usage:
  python3 tools/genera_tablas_iso.py            rewrite both files
  python3 tools/genera_tablas_iso.py --check    exit 1 if the files on disk differ

Standard library only. The output depends only on the iso-codes files and on the
tables below, so two runs over the same iso-codes version give identical files.
"""

import argparse
import gettext
import json
import sys
from pathlib import Path

RAIZ = Path(__file__).resolve().parent.parent
LARGO_MAXIMO = 50  # width of Descripcion in every code table

# Spanish names of iso-codes that are misspelt, left in English or written in an
# abbreviated form; keyed by numeric code. Everything else is taken as translated.
PAISES_CORREGIDOS = {
    "012": "Argelia",
    "174": "Comoras",
    "248": "Islas Åland",
    "384": "Costa de Marfil",
    "534": "San Martín (parte neerlandesa)",
    "562": "Níger",
    "740": "Surinam",
    "788": "Túnez",
    "792": "Turquía",
    "850": "Islas Vírgenes de los Estados Unidos",
    "854": "Burkina Faso",
}

# The Argentine peso keeps the code the declaration has always used; "ARS" is
# deliberately absent so that only one code means pesos.
PESO_ARGENTINO = ("PES", "Pesos argentinos")

# Currencies offered, by ISO 4217 alphabetic code. None takes the iso-codes Spanish
# name; a text replaces it where that name does not say which country it belongs to.
MONEDAS = {
    "AED": None,
    "AUD": None,
    "BOB": None,
    "BRL": None,
    "CAD": None,
    "CHF": None,
    "CLP": None,
    "CNY": "Yuan renminbi chino",
    "COP": None,
    "CRC": None,
    "CZK": None,
    "DKK": None,
    "DOP": None,
    "EUR": None,
    "GBP": None,
    "GTQ": "Quetzal guatemalteco",
    "HKD": None,
    "HUF": None,
    "ILS": None,
    "INR": None,
    "JPY": "Yen japonés",
    "KRW": None,
    "MXN": None,
    "NOK": None,
    "NZD": None,
    "PAB": "Balboa panameño",
    "PEN": "Sol peruano",
    "PLN": "Zloty polaco",
    "PYG": "Guaraní paraguayo",
    "RUB": None,
    "SAR": None,
    "SEK": None,
    "SGD": None,
    "TRY": None,
    "TWD": None,
    "USD": None,
    "UYU": None,
    "VES": "Bolívar venezolano",
    "ZAR": "Rand sudafricano",
}


def traductor(carpeta_locale, dominio):
    ruta = Path(carpeta_locale) / "es" / "LC_MESSAGES" / (dominio + ".mo")
    with open(ruta, "rb") as mo:
        return gettext.GNUTranslations(mo)


def leer_json(carpeta_iso, nombre, clave):
    with open(Path(carpeta_iso) / nombre, encoding="utf-8") as f:
        return json.load(f)[clave]


def descripcion_valida(codigo, texto):
    """A description must fit its column, be one TSV cell and survive the
    Windows-1252 files and quoted SQL texts the program writes."""
    problemas = []
    if not texto or texto != texto.strip():
        problemas.append("vacía o con blancos en los extremos")
    if len(texto) > LARGO_MAXIMO:
        problemas.append(f"más de {LARGO_MAXIMO} caracteres")
    if any(c in texto for c in "\t\r\n'\""):
        problemas.append("tabulador, salto de línea o comillas")
    try:
        texto.encode("cp1252")
    except UnicodeEncodeError:
        problemas.append("caracteres fuera de Windows-1252")
    if problemas:
        raise SystemExit(f"{codigo} {texto!r}: " + ", ".join(problemas))
    return texto


def tabla_paises(carpeta_iso, carpeta_locale):
    paises = leer_json(carpeta_iso, "iso_3166-1.json", "3166-1")
    es = traductor(carpeta_locale, "iso_3166-1")
    codigos = {p["numeric"] for p in paises}
    sobrantes = set(PAISES_CORREGIDOS) - codigos
    if sobrantes:
        raise SystemExit("corrección para códigos inexistentes: " + ", ".join(sorted(sobrantes)))
    if len(codigos) != len(paises):
        raise SystemExit("iso_3166-1.json repite códigos numéricos")
    filas = []
    for p in paises:
        codigo = p["numeric"]
        if len(codigo) != 3 or not codigo.isdigit():
            raise SystemExit(f"código numérico inesperado: {codigo!r}")
        nombre = PAISES_CORREGIDOS.get(codigo) or es.gettext(p["name"])
        filas.append((codigo, descripcion_valida(codigo, nombre)))
    return sorted(filas)


def tabla_monedas(carpeta_iso, carpeta_locale):
    monedas = {m["alpha_3"]: m for m in leer_json(carpeta_iso, "iso_4217.json", "4217")}
    es = traductor(carpeta_locale, "iso_4217")
    filas = [PESO_ARGENTINO]
    for codigo, nombre in MONEDAS.items():
        if codigo not in monedas:
            raise SystemExit(f"moneda {codigo} ausente de iso_4217.json")
        nombre = nombre or es.gettext(monedas[codigo]["name"])
        filas.append((codigo, descripcion_valida(codigo, nombre)))
    return sorted(filas)


def texto_tsv(filas):
    lineas = ["Codigo\tDescripcion"] + [f"{c}\t{d}" for c, d in filas]
    return "\n".join(lineas) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--iso-dir", default="/usr/share/iso-codes/json")
    parser.add_argument("--locale-dir", default="/usr/share/locale")
    parser.add_argument("--out-dir", default=str(RAIZ / "data" / "tablas"))
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    args = parser.parse_args()

    salidas = {
        "tblPais.tsv": texto_tsv(tabla_paises(args.iso_dir, args.locale_dir)),
        "tblTipoMoneda.tsv": texto_tsv(tabla_monedas(args.iso_dir, args.locale_dir)),
    }
    distintos = 0
    for nombre, texto in salidas.items():
        ruta = Path(args.out_dir) / nombre
        if args.check:
            actual = ruta.read_bytes().decode("utf-8") if ruta.exists() else None
            if actual != texto:
                print(f"{ruta}: difiere de lo generado", file=sys.stderr)
                distintos += 1
        else:
            ruta.parent.mkdir(parents=True, exist_ok=True)
            ruta.write_bytes(texto.encode("utf-8"))
            print(f"{ruta}: {texto.count(chr(10)) - 1} filas")
    return 1 if distintos else 0


if __name__ == "__main__":
    sys.exit(main())
