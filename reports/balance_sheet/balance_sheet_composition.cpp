// Finding a line of the report by its key, running its branch's composition statement on
// "Data_Base" with the run's parameters, and summing what it lists against the line.
#include "balance_sheet_composition.h"
#include "databasealias.h"

#include "core/datetime.h"
#include "db/field.h"
#include "db/query.h"

namespace korva::balance_sheet {
namespace {

int column(const BalanceSheetRows& rows, const char* name)
{
    return int(rows.columns.indexOf(QString::fromLatin1(name)));
}

Ramo ramoDaLinha(const QString& origem, const QString& grupo)
{
    if (origem == u"B")
        return Ramo::Bancos;
    if (origem == u"F")
        return Ramo::Clientes;
    if (origem == u"DV")
        return Ramo::DevolucoesVendas;
    if (origem == u"E")
        return Ramo::Estoques;
    if (origem == u"AF")
        return Ramo::AdiantamentoFornecedores;
    if (origem == u"M")
        return Ramo::Fornecedores;
    if (origem == u"DC")
        return Ramo::DevolucoesCompras;
    if (origem == u"AC")
        return Ramo::AdiantamentoClientes;
    if (origem == u"CI")
        return Ramo::Creditos;
    if (origem == u"D" && grupo == u"199")
        return Ramo::DiversosReceber;
    // Origins D (group 299) and T: the other payables.
    return Ramo::DiversosPagar;
}

void bindCodigo(korva::db::Query& query, const char* name, const QString& value)
{
    auto& p = query.paramByName(QString::fromLatin1(name));
    if (value.isEmpty())
        p.clear();
    else
        p.setAsFloat(korva::Decimal::parse(value.toStdString())->toDouble());
}

} // namespace

korva::Decimal valorDecimal(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return korva::Decimal::fromDouble(value.toDouble());
}

void preparaComposicao(korva::db::Query& query, const BalanceSheetParameters& parameters,
                       const ChaveDaLinha& chave)
{
    query.setSql(QString::fromStdString(composicaoText(ramoDaLinha(chave.origem, chave.grupo)))
                     .split(u'\n'));
    bindBalanceSheetParameters(query, parameters);
    bindCodigo(query, "grupo", chave.grupo);
    bindCodigo(query, "subgrupo", chave.subgrupo);
    query.paramByName(QStringLiteral("detalhes")).setAsString(chave.detalhes);
    query.paramByName(QStringLiteral("origem")).setAsString(chave.origem);
}

ComposicaoDaLinha linhaDaComposicao(const BalanceSheetRows& relatorio, const ChaveDaLinha& chave)
{
    const QList<int> linhas = linhasDaChave(relatorio, chave);
    if (linhas.size() != 1)
        throw LinhaNaoIdentificada(
            linhas.isEmpty()
                ? QStringLiteral("A chave \"%1\" não identifica nenhuma linha do balanço.")
                      .arg(chave.texto())
                : QStringLiteral("A chave \"%1\" identifica %2 linhas do balanço.")
                      .arg(chave.texto())
                      .arg(linhas.size()),
            candidatas(relatorio, chave));
    const QVariantList& linha = relatorio.rows[linhas.front()];

    ComposicaoDaLinha result;
    result.chave = chave;
    result.descricao = textoDaCelula(linha[column(relatorio, "DESCRICAO_SUBGRUPO")]);
    result.saldo = linha[column(relatorio, "SALDO")];
    return result;
}

QString avisoDaSoma(const korva::Decimal& soma, const QVariant& saldo)
{
    const korva::Decimal linha = valorDecimal(saldo);
    if (soma == linha)
        return {};
    return QStringLiteral("Os dados mudaram desde a execução do relatório: os documentos da "
                          "linha somam %1 e a linha mostra %2.")
        .arg(QString::fromStdString(soma.toString()), QString::fromStdString(linha.toString()));
}

ComposicaoDaLinha composicaoDaLinha(const BalanceSheetParameters& parameters,
                                    const BalanceSheetRows& relatorio, const ChaveDaLinha& chave)
{
    ComposicaoDaLinha result = linhaDaComposicao(relatorio, chave);

    korva::db::Query query(korva::session::aliasDataBase());
    preparaComposicao(query, parameters, chave);
    query.open();

    result.columns = query.fieldNames();
    const int last = query.fieldCount() - 1;
    for (int row = 0; row < query.recordCount(); ++row) {
        QVariantList values;
        for (int col = 0; col < query.fieldCount(); ++col) {
            const QVariant v = query.value(row, col);
            if (v.isNull() || !v.isValid())
                values << QVariant();
            // DATA is a date in every branch, also where a bound date stands for it.
            else if (query.fieldType(col) == korva::db::FieldType::DateTime || col == 1)
                values << korva::toQDate(v.toDouble());
            else if (v.typeId() == QMetaType::QString)
                values << v;
            else
                values << v.toDouble();
        }
        result.soma += valorDecimal(values[last]);
        result.rows << values;
    }
    query.close();

    result.aviso = avisoDaSoma(result.soma, result.saldo);
    return result;
}

QList<ComposicaoDaLinha> composicaoDasLinhas(const BalanceSheetParameters& parameters,
                                             const BalanceSheetRows& relatorio)
{
    QList<ComposicaoDaLinha> result;
    for (int linha = 0; linha < relatorio.rows.size(); ++linha)
        result << composicaoDaLinha(parameters, relatorio, chaveDaLinha(relatorio, linha));
    return result;
}

ComposicaoDaLinha composicaoDaLinha(const BalanceSheetParameters& parameters,
                                    const ChaveDaLinha& chave)
{
    LeituraConsistente leitura;
    const BalanceSheetRows relatorio = runBalanceSheetQuery(parameters);
    return composicaoDaLinha(parameters, relatorio, chave);
}

} // namespace korva::balance_sheet
