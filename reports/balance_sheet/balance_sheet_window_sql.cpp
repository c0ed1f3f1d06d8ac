// The window's lookup and search statements. The search text is sent exactly as composed here:
// the search dialog rewrites it by its markers, and its blanks are part of what it matches.
#include "balance_sheet_window_sql.h"

namespace korva::balance_sheet {

namespace {

QStringList empresasPermitidas()
{
    return {
        QStringLiteral("select empresa.codigo_empresa CODIGO_EMPRESA,"),
        QStringLiteral("       '('||to_char(empresa.codigo_empresa,'00')||') '||empresa.razao_social"
                       " RAZAO_SOCIAL,"),
        QStringLiteral("       empresa.razao_social DESCRICAO"),
        QStringLiteral("  from korva_fis.empresa"),
        QStringLiteral(" where korva.permissao_empresa(empresa.codigo_empresa) = 1"),
    };
}

} // namespace

QStringList qEmpresaSql()
{
    return empresasPermitidas() << QStringLiteral(" order by CODIGO_EMPRESA");
}

QStringList qEmpresaLocalSql()
{
    return QStringList{
               QStringLiteral("select 0 CODIGO_EMPRESA, ' <Todas>' RAZAO_SOCIAL,"
                              " ' <Todas>' DESCRICAO"),
               QStringLiteral("  from korva.dual"),
               QStringLiteral("union all"),
           }
           << empresasPermitidas() << QStringLiteral(" order by CODIGO_EMPRESA");
}

QString pesquisaAlmoxarifadoSql(const QVariant& codigoEmpresa)
{
    // The code comes from the company lookup, a whole number: written as digits it cannot change
    // what the statement does.
    const qlonglong empresa = codigoEmpresa.isValid() ? codigoEmpresa.toLongLong() : 0;
    const QString condicaoEmpresa =
        empresa == 0 ? QString() : QStringLiteral(" and  codigo_empresa = ") + QString::number(empresa);
    return QStringLiteral(
               "  select tmp.codigo_almoxarifado \"Código\"    ,   tmp.nome \"Descrição\"       "
               "         from(select codigo_almoxarifado                  ,   nome               "
               "                  ,   ativo                               from "
               "korva_mat.almoxarifado             where "
               "korva.permissao_empresa(codigo_empresa) = 1            and not exists (select 1 "
               "from korva.clausula_in c where c.chave = 1 and c.numero = "
               "almoxarifado.codigo_almoxarifado)           ")
           + condicaoEmpresa + QStringLiteral("          and ativo  = 1    ")
           + QStringLiteral("         order by codigo_almoxarifado asc ")
           + QStringLiteral("       )tmp  ");
}

} // namespace korva::balance_sheet
