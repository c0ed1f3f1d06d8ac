// The statements of the balance sheet window besides the report query: the two company lookups
// and the warehouse search. Kept apart from the window so their texts can be checked and run on
// their own.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::balance_sheet {

// Q_Empresa: the permitted companies, CODIGO_EMPRESA, RAZAO_SOCIAL ("( 01) NAME"), DESCRICAO.
QStringList qEmpresaSql();
// Q_EmpresaLocal: the same rows after a first row of code 0, " <Todas>".
QStringList qEmpresaLocalSql();
// The warehouse search: the active warehouses of the permitted companies not staged under key 1,
// restricted to codigoEmpresa unless it is 0 (or none).
QString pesquisaAlmoxarifadoSql(const QVariant& codigoEmpresa);

} // namespace korva::balance_sheet
