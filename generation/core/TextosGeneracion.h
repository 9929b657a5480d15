#pragma once

// The fixed texts of the generation and the submission: the findings of the checks, the
// question about placements, the captions and the messages of the three screens. The core
// returns them; the screens and the batch command show them.

#include <QString>

namespace quelnor::generacion {

// Findings of ControloGeneracion. A finding about one record carries its place among the
// declaration's records of its kind, in the order they were entered (the entry screens'
// order), and its NIF as evidence; a finding about the declaration as a whole, record 0.
inline const QString kSinSujetos = QStringLiteral(
    "No puede generar la presentación porque aún no ha cargado Sujetos No Residentes.");
// "NIF (" + NIF trimmed + kNifRetribucionInexistente
inline const QString kNifRetribucionInexistente = QStringLiteral(
    ") informado en Retribuciones, Ganancias y Enriquecimientos Pagados que no "
    "existe en los Sujetos No Residentes.");
inline const QString kSinRetribuciones = QStringLiteral(
    "No puede generar la presentación porque aún no ha cargado las Retribuciones, Ganancias y "
    "Enriquecimientos Pagados a Sujetos No Residentes.");
inline const QString kNifColocacionInexistente = QStringLiteral(
    ") informado en Colocaciones, Inversiones o Tenencias que no existe en los Sujetos No "
    "Residentes.");
inline const QString kDecidioNoGenerar = QStringLiteral(
    "Ha decido no generar la presentación porque aún no ha cargado el Detalle de las "
    "Colocaciones, Inversiones o Tenencias.");
inline const QString kSinOperaciones = QStringLiteral(
    "No puede generar la presentación porque aún no ha cargado las Retribuciones, Ganancias y "
    "Enriquecimientos Pagados o Colocaciones, Inversiones o Tenencias.");
// followed by the subject's NIF as stored
inline const QString kSujetoSinOperaciones = QStringLiteral(
    "No puede generar la presentación porque no ha informado operaciones para el Sujeto No "
    "Residente NIF: ");

// The February question, asked as a warning with Yes and No when there are no placements.
inline const QString kTituloAdvertencia = QStringLiteral("ADVERTENCIA");
inline const QString kPreguntaColocaciones = QStringLiteral(
    "¿No ha efectuado carga de datos en la ventana 'Detallar colocaciones, inversiones o "
    "tenencias'.\rDesea Continuar la generación");

// The title of the findings report, and the caption of the screen that shows it (the
// generation's own, not the import's).
inline const QString kTituloErroresGeneracion =
    QStringLiteral("Errores detectados en la generación");
inline const QString kTituloListadoErroresGeneracion =
    QStringLiteral("Listado de errores de la generación");

// Summary screen FrmGeneracion.
inline const QString kCaptionGeneracion =
    QStringLiteral("Generación del Soporte y la Declaración Jurada.");
inline const QString kInformanteActivo = QStringLiteral("Informante Activo:");
inline const QString kDatosGeneracion = QStringLiteral("Datos para la generación:");
inline const QString kTotalSujetos = QStringLiteral("Cantidad total de Sujetos No Residentes");
inline const QString kTotalRetribuciones =
    QStringLiteral("Cantidad total de Retribuciones, Ganancias y Enriquecimientos pagados");
inline const QString kTotalColocaciones =
    QStringLiteral("Cantidad total de Colocaciones, Inversiones o Tenencias");

// Progress screen FrmCreacion.
inline const QString kGenerandoArchivo =
    QStringLiteral("Generando archivo, por favor aguarde un momento...");

// Submission screen frmSoportes.
inline const QString kCaptionSoportes = QStringLiteral("Generar CD / Disquete / Archivo");
inline const QString kUnidadDestino = QStringLiteral("Unidad de destino");
inline const QString kDestino = QStringLiteral("Destino");
inline const QString kFormatearUnidad = QStringLiteral("Formatear unidad a:");
inline const QString kCrearCarpeta = QStringLiteral("Crear carpeta");
inline const QString kPresentacionInternet = QStringLiteral("presentación por Internet ");
inline const QString kTipInternet = QStringLiteral("marcar si envía la presentación por internet");
inline const QString kNroVerificador = QStringLiteral("N° Verificador: ");
inline const QString kTituloElijoCarpeta = QStringLiteral("Indique destino...");
inline const QString kTituloCrearCarpeta = QStringLiteral("Crear Carpeta");
inline const QString kPidoNombreCarpeta =
    QStringLiteral("Introduzca el nombre de la carpeta que quiere crear");
inline const QString kYaExisteCarpeta = QStringLiteral("Ya existe la carpeta ");
inline const QString kUnidadInvalida = QStringLiteral("Unidad de disco inválida");
inline const QString kUnidadIlegible = QStringLiteral("No se puede leer la unidad seleccionada.");
inline const QString kCarpetaSistema = QStringLiteral(
    "No se puede generar la presentación en la carpeta indicada.\r\nDebe ser diferente a la de "
    "Windows.");
inline const QString kSinPresentacion = QStringLiteral("Aún no ha generado la presentación.");
inline const QString kImprimiendo = QStringLiteral("Imprimiendo formulario ...");
inline const QString kCopiando =
    QStringLiteral("Copiando presentación al soporte seleccionado ...");
inline const QString kFinCorrecto = QStringLiteral("El proceso finalizó correctamente.");
inline const QString kTipCarpeta = QStringLiteral(
    "Carpeta donde se copia el archivo a presentar: escríbala o elíjala con «...» o en la "
    "lista de carpetas");
inline const QString kFaltaCarpeta = QStringLiteral("Debe indicar la carpeta de destino.");
// %1: the folder as typed
inline const QString kCarpetaInexistente =
    QStringLiteral("La carpeta de destino %1 no existe. Elija o cree una carpeta existente.");
inline const QString kNoSeMarcoEntrega = QStringLiteral(
    "El archivo se copió, pero no se pudo registrar la entrega en el historial: ");

// kFinCorrecto followed by what was made and where: the submission file, its folder and,
// when it was written instead of printed, the summary form's PDF.
QString TextoFinEntrega(const QString& archivoSoporte, const QString& pdfFormulario);

// The failures of the submission medium, by the old file error numbers.
inline const QString kError52 =
    QStringLiteral("No se reconoce el formato del soporte o no tiene formato.");
inline const QString kError61 = QStringLiteral(
    "No hay espacio suficiente en la unidad destino.\r\nDebe seleccionar otro tipo de soporte.");
inline const QString kError70 = QStringLiteral("Disquete protegido contra escritura.");
inline const QString kError71 = QStringLiteral("Disquete no insertado o defectuoso.");

// The format button's outcomes (the tab that holds it is never available here).
inline const QString kFormatoImposible = QStringLiteral("No se puede dar formato al disquete.");

}  // namespace quelnor::generacion
