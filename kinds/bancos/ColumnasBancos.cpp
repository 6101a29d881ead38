// The columns of a clients' bank-account workbook: its six titles, written exactly so.
#include "ColumnasLibro.h"

namespace qd {

DescripcionColumnas columnas_bancos() {
    QList<ColumnaLibro> notas{
        notaCodigo(
            QStringLiteral("Codigo"), QStringLiteral("Código del cliente de la cuenta."),
            QStringLiteral("CLIENTES"),
            QStringLiteral("La fila no se escribe: se cuenta entre las filas sin cliente o sin cuenta."),
            true),
        nota(QStringLiteral("CuentaBancoCCC"),
             QStringLiteral("Cuenta bancaria: 20 cifras (se ignoran blancos y guiones); si no, la fila no se "
                            "carga."),
             true),
        nota(QStringLiteral("NombreBanco"), QStringLiteral("Nombre del banco.")),
        nota(QStringLiteral("Iban_Pais"),
             QStringLiteral("País del IBAN (2 letras); sin él, Pais, y si no, ES.")),
        nota(QStringLiteral("Iban_DC"),
             QStringLiteral(
                 "Dígitos de control del IBAN: si no coinciden con la cuenta, la fila no se carga.")),
        nota(QStringLiteral("Pais"), QStringLiteral("País de la cuenta (2 letras), para el IBAN.")),
    };
    notas[0].longitud = 7;
    notas[1].longitud = 24;
    notas[2].longitud = 100;
    notas[3].longitud = 2;
    notas[4].longitud = 2;
    notas[5].longitud = 2;
    // The page's field list has one entry for the IBAN's columns.
    for (int i : {3, 4, 5})
        notas[i].campoLista = QStringLiteral("IBAN_PAIS / IBAN_DC");
    return describirColumnas(QStringLiteral("bancos"), QStringLiteral("Cuentas bancarias de clientes"),
                             nullptr, notas);
}

} // namespace qd
