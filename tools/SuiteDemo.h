#pragma once

// A demo of the host suite the program runs under: the two host databases it reads, with a
// few informants, so the program can be started and tested without the real suite.
//
//   <carpetaSuite>/kavrel.mdb   contribs (cuit TEXT, descrip TEXT, ncontrib INTEGER)
//                               domicilio (ncontrib INTEGER, calle, nro, sector, torre, piso,
//                                 dtoOfLoc, manzana, barrio, tipobarrio, localidad, partido,
//                                 codPostal: TEXT, NULL allowed)
//   <carpetaSuite>/sistema.mdb  CUITS (Nro DOUBLE), CUITEXTR (cuitExt DOUBLE): CUITs accepted
//                               although their check digit is wrong
//
// Both are encrypted with clave. The program is started with the CUIT as the host suite
// stored it, so an informant may be stored under the dashed text, the plain digits, or both.
//
// Check-digit rule, for reference: weights 5,4,3,2,7,6,5,4,3,2 on the first ten digits and
// 1 on the eleventh; the CUIT is valid when the weighted sum is a multiple of 11.
//
// Error contract: returns false with a Spanish message in *error; never throws. Both files
// are written under temporary names and renamed only when both are complete, so running it
// again replaces them whole and a failure leaves the previous files as they were.

#include <QString>

namespace quelnor::tools {

inline constexpr const char* kArchivoKavrel = "kavrel.mdb";
inline constexpr const char* kArchivoSistema = "sistema.mdb";

// The demo informant, stored under both texts of its CUIT (valid: weighted sum 143 = 13 x 11),
// with a full fiscal address in which sector, torre, manzana and tipobarrio are NULL:
// "Av. Córdoba" "1234" - - "5" "B" - "San Nicolás" - "Ciudad Autónoma de Buenos Aires"
// "Comuna 1" "C1054AAB".
inline const QString kCuitDemo = QStringLiteral("30-71234567-1");
inline const QString kCuitDemoDigitos = QStringLiteral("30712345671");
inline constexpr int kNroContribDemo = 1001;
inline const QString kNombreDemo = QStringLiteral("Exportaciones Patagónicas & Asociados S.A.");

// A natural person with an apostrophe in the name, stored under both texts of a valid CUIT,
// whose address has only calle ("Güemes"), nro ("2870") and codPostal ("B7600GDN").
inline const QString kCuitSoloCalle = QStringLiteral("27-17654321-9");
inline const QString kCuitSoloCalleDigitos = QStringLiteral("27176543219");
inline constexpr int kNroContribSoloCalle = 1002;
inline const QString kNombreSoloCalle = QStringLiteral("D'Alessandro, María Inés");

// An informant stored only under its plain digits (a valid CUIT) that has no domicilio row.
inline const QString kCuitSinDomicilio = QStringLiteral("20301234563");
inline constexpr int kNroContribSinDomicilio = 1003;
inline const QString kNombreSinDomicilio = QStringLiteral("Ñandú Servicios Rurales S.R.L.");

// Exceptions, all with a wrong check digit (weighted sum modulo 11 in brackets):
//   CUITS.Nro         20176543215 [1] (the valid digit is 4), 27123456781 [1] (valid: 0)
//   CUITEXTR.cuitExt  30712345689 [10] (no digit can pass: the first ten digits leave
//                     remainder 1), 33687452131 [1] (valid: 0)
inline constexpr qint64 kCuitsExcepcion[] = {20176543215LL, 27123456781LL};
inline constexpr qint64 kCuitsExterior[] = {30712345689LL, 33687452131LL};

bool CreoSuiteDemo(const QString& carpetaSuite, const QString& clave, QString* error = nullptr);

}  // namespace quelnor::tools
