// Runs Qr_Relatorio: stages the warehouse list under key 1, binds the six parameters by name
// and reads the rows. It speaks to the server through its C API for now; this file is the one
// place to move onto the module's database layer.
#include "balance_sheet_query.h"

#include "core/datetime.h"
#include "korva/dbi.h"

#include <memory>
#include <stdexcept>

namespace korva::balance_sheet {
namespace {

struct StatementCloser
{
    void operator()(korva_stmt* st) const { korva_finalize(st); }
};
using Statement = std::unique_ptr<korva_stmt, StatementCloser>;

[[noreturn]] void fail(korva_db* db)
{
    throw std::runtime_error(korva_errmsg(db));
}

void check(korva_db* db, int status)
{
    if (status != KORVA_OK && status != KORVA_ROW && status != KORVA_DONE)
        fail(db);
}

Statement prepare(korva_db* db, const std::string& sql)
{
    korva_stmt* st = nullptr;
    check(db, korva_prepare(db, sql.c_str(), &st));
    return Statement(st);
}

void execute(korva_db* db, korva_stmt* st)
{
    check(db, korva_step(st));
}

// Mirrors the staging routines of the module: clear the key, then one insert per value, the
// value travelling as text as the module sends it.
void stageWarehouses(korva_db* db, const QList<int>& codes)
{
    Statement clear = prepare(db, "DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    check(db, korva_bind_int64(clear.get(), "Chave", 1));
    execute(db, clear.get());
    Statement insert = prepare(db, "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \n"
                                   "VALUES ( :CHAVE , :DADOS )");
    for (int code : codes) {
        const std::string text = std::to_string(code);
        check(db, korva_reset(insert.get()));
        check(db, korva_bind_int64(insert.get(), "CHAVE", 1));
        check(db, korva_bind_text(insert.get(), "DADOS", text.c_str(), int(text.size())));
        execute(db, insert.get());
    }
}

void bindDate(korva_db* db, korva_stmt* st, const char* name, const QDate& date)
{
    if (date.isValid())
        check(db, korva_bind_datetime(st, name, korva::fromQDate(date)));
    else
        check(db, korva_bind_null(st, name));
}

QVariant columnValue(korva_stmt* st, int col)
{
    switch (korva_column_type(st, col)) {
    case KORVA_NULL:
        return {};
    case KORVA_INTEGER:
    case KORVA_NUMBER:
    case KORVA_DATETIME:
        return korva_column_double(st, col);
    default:
        return QString::fromUtf8(korva_column_text(st, col));
    }
}

} // namespace

BalanceSheetRows runBalanceSheetQuery(korva_db* db, const BalanceSheetParameters& parameters)
{
    if (!db)
        throw std::runtime_error("no database connection");
    stageWarehouses(db, parameters.almoxarifados);

    Statement query = prepare(db, qrRelatorioText());
    korva_stmt* st = query.get();
    check(db, korva_bind_double(st, "CODIGO_EMPRESA", parameters.codigoEmpresa));
    check(db, korva_bind_double(st, "CODIGO_EMPRESA_LOCAL", parameters.codigoEmpresaLocal));
    bindDate(db, st, "DATA_INICIAL", parameters.dataInicial);
    bindDate(db, st, "DATA_FINAL", parameters.dataFinal);
    bindDate(db, st, "DATA_BASE", parameters.dataBase);
    check(db, korva_bind_int64(st, "ocultar_saldo_zero", parameters.ocultarSaldoZero ? 1 : 0));

    BalanceSheetRows result;
    const int columns = korva_column_count(st);
    for (int col = 0; col < columns; ++col)
        result.columns << QString::fromUtf8(korva_column_name(st, col));
    for (int status = korva_step(st); status != KORVA_DONE; status = korva_step(st)) {
        if (status != KORVA_ROW)
            fail(db);
        QVariantList row;
        row.reserve(columns);
        for (int col = 0; col < columns; ++col)
            row << columnValue(st, col);
        result.rows << row;
    }
    return result;
}

} // namespace korva::balance_sheet
