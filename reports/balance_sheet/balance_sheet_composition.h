// The composition of a balance sheet line: the documents whose amounts make it, each by the rule
// and at the date of the line's branch, with its contribution to the printed amount (SALDO).
// The line is named by its key (balance_sheet_line_key.h) among the rows of a run. The
// contributions are summed as decimals and compared with the line's amount: when the report and
// the composition were read in one consistent read (LeituraConsistente) they agree; otherwise a
// difference says that the data changed since the report ran, and the result carries that
// warning.
#pragma once

#include "balance_sheet_consistent_read.h"
#include "balance_sheet_line_key.h"
#include "balance_sheet_query.h"

#include "base/decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <string>

namespace korva::balance_sheet {

// The branches of the report's statement, each with its composition statement.
enum class Ramo
{
    Bancos,
    Clientes,
    DevolucoesVendas,
    Estoques,
    AdiantamentoFornecedores,
    DiversosReceber,
    Fornecedores,
    DevolucoesCompras,
    AdiantamentoClientes,
    Creditos,
    DiversosPagar
};

// The composition statement of a branch, Oracle SQL.
std::string composicaoText(Ramo ramo);

// The key names no line, or several, of the report: Portuguese message and the candidate rows.
class LinhaNaoIdentificada : public std::runtime_error
{
public:
    LinhaNaoIdentificada(const QString& mensagem, QList<int> candidatas)
        : std::runtime_error(mensagem.toStdString()), m_candidatas(std::move(candidatas))
    {
    }
    const QList<int>& candidatas() const { return m_candidatas; }

private:
    QList<int> m_candidatas;
};

struct ComposicaoDaLinha
{
    ChaveDaLinha chave;
    QString descricao; // DESCRICAO_SUBGRUPO of the line
    QVariant saldo;    // the line's SALDO as the report gave it (invalid for NULL)
    QStringList columns;
    QList<QVariantList> rows; // numbers as double, texts as QString, dates as QDate, NULL invalid
    korva::Decimal soma;      // the contributions (last column) summed as decimals
    // Empty when the sum equals the line (a NULL line counting 0); otherwise why not.
    QString aviso;
};

// Gives query the composition statement of the line's branch with the run's parameters and the
// line's key bound, ready to open (the rows composicaoDaLinha lists).
void preparaComposicao(korva::db::Query& query, const BalanceSheetParameters& parameters,
                       const ChaveDaLinha& chave);

// The line that `chave` names among the report's rows of this run, as a composition whose
// documents are still to be read: its key, description and amount. Throws LinhaNaoIdentificada
// when the key names no line or several.
ComposicaoDaLinha linhaDaComposicao(const BalanceSheetRows& relatorio, const ChaveDaLinha& chave);
// Why documents that sum to `soma` cannot be shown in silence under a line of `saldo` (a NULL
// line counting 0); empty when they add up to it.
QString avisoDaSoma(const korva::Decimal& soma, const QVariant& saldo);

// The composition of the line that `chave` names among the report's rows of this run. Throws
// LinhaNaoIdentificada when the key names no line or several, and korva::db::DatabaseError for
// a server error.
ComposicaoDaLinha composicaoDaLinha(const BalanceSheetParameters& parameters,
                                    const BalanceSheetRows& relatorio, const ChaveDaLinha& chave);
// The composition of every line of the report, in its order; throws as the one above for a line
// whose key is not its own.
QList<ComposicaoDaLinha> composicaoDasLinhas(const BalanceSheetParameters& parameters,
                                             const BalanceSheetRows& relatorio);
// The same after running the report itself, both in one consistent read.
ComposicaoDaLinha composicaoDaLinha(const BalanceSheetParameters& parameters,
                                    const ChaveDaLinha& chave);

// The amount as the module sums it: a double's shortest decimal; an invalid value is zero.
korva::Decimal valorDecimal(const QVariant& value);

} // namespace korva::balance_sheet
