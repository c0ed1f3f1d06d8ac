// The balance sheet workbook: the report's groups and totals laid out on one sheet.
#include "balance_sheet_workbook.h"

#include "xlsx/workbook.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace korva::balance_sheet {
namespace {

using namespace workbook_layout;

const QString amountFormat = QStringLiteral("#,##0.00;(#,##0.00)");

xlsx::CellStyle bold()
{
    return {QString(), true};
}

xlsx::CellStyle amount(bool isBold = false)
{
    return {amountFormat, isBold};
}

// "E12" from (column, row), both 0-based.
QString cellName(int column, int row)
{
    return QChar(u'A' + column) + QString::number(row + 1);
}

double fromCents(qint64 cents)
{
    return static_cast<double>(cents) / 100.0;
}

// How wide an amount shows: digits, thousands separators, two decimals, parentheses.
int amountWidth(qint64 cents)
{
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const int digits = static_cast<int>(QString::number(whole).size());
    return digits + (digits - 1) / 3 + 3 + (cents < 0 ? 2 : 0);
}

// The query's columns by name, so a change of column order cannot shift the figures.
class Columns
{
public:
    explicit Columns(const QStringList& names)
    {
        for (const char* name : {"CODIGO_GRANDE_GRUPO", "DESCRICAO_GRANDE_GRUPO", "CODIGO_GRUPO",
                                 "DESCRICAO_GRUPO", "CODIGO_SUBGRUPO", "DESCRICAO_SUBGRUPO",
                                 "DETALHES_1", "SALDO", "SALDO_COMPUTADO"}) {
            qsizetype at = -1;
            for (qsizetype k = 0; k < names.size() && at < 0; ++k)
                if (names[k].compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                    at = k;
            if (at < 0)
                throw std::invalid_argument(std::string("the balance sheet rows have no column ") +
                                            name);
            m_index[name] = static_cast<int>(at);
        }
    }
    const QVariant& of(const QVariantList& row, const char* name) const
    {
        static const QVariant none;
        const int at = m_index.at(name);
        return at < row.size() ? row[at] : none;
    }

private:
    std::map<std::string, int> m_index;
};

class SheetWriter
{
public:
    SheetWriter(xlsx::Worksheet& sheet) : m_sheet(sheet) {}

    void text(int column, int row, const QString& value, const xlsx::CellStyle& style = {},
              bool counts = true)
    {
        if (value.isEmpty())
            return;
        m_sheet.setText(column, row, value, style);
        if (counts)
            widen(column, static_cast<int>(value.size()));
    }
    void money(int column, int row, qint64 cents, bool isBold = false)
    {
        m_sheet.setNumber(column, row, fromCents(cents), amount(isBold));
        widen(column, amountWidth(cents));
    }
    void sum(int column, int row, const QString& range, qint64 cents, bool isBold = true)
    {
        m_sheet.setFormula(column, row, QStringLiteral("SUM(%1)").arg(range), fromCents(cents),
                           amount(isBold));
        widen(column, amountWidth(cents));
    }
    void code(int column, int row, const QVariant& value)
    {
        if (!value.isValid() || value.isNull())
            return;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && number == std::floor(number) && std::abs(number) < 1e15) {
            m_sheet.setInteger(column, row, static_cast<qint64>(number));
            widen(column, static_cast<int>(QString::number(static_cast<qint64>(number)).size()));
        } else {
            text(column, row, value.toString());
        }
    }
    void level(int row, int outline) { m_sheet.setRowOutlineLevel(row, outline); }
    void fitColumns()
    {
        for (const auto& [column, width] : m_widths)
            m_sheet.setColumnWidth(column, std::max(width + 2, 8));
    }

private:
    void widen(int column, int width) { m_widths[column] = std::max(m_widths[column], width); }

    xlsx::Worksheet& m_sheet;
    std::map<int, int> m_widths;
};

void writeHeader(SheetWriter& out, const WorkbookHeader& header)
{
    out.text(colGrupo, 0, QString::fromUtf8("Balanço Patrimonial"), bold(), false);
    const std::pair<const char*, QString> lines[] = {
        {"Empresa Local:", header.empresaLocal},
        {"Empresa:", header.empresa},
        {"Período:", header.periodo},
        {"Data Base:", header.dataBase},
        {"Almoxarifado:", header.almoxarifado},
        {"Ocultar Contas com Saldo Zero:", header.saldoZero ? QStringLiteral("Sim")
                                                                     : QString::fromUtf8("Não")},
        {"Usuário:", header.nomeUsuario},
    };
    int row = 1;
    for (const auto& [label, value] : lines) {
        out.text(colGrupo, row, QString::fromUtf8(label));
        // Values run over the empty cells to their right; they do not set column widths.
        out.text(colCodigo, row, value, {}, false);
        ++row;
    }
    const char* titles[] = {"Grupo", "Código", "Subgrupo", "Conta", "Saldo", "Total",
                            "Saldo Computado"};
    for (int c = 0; c < 7; ++c)
        out.text(c, columnHeaderRow, QString::fromUtf8(titles[c]), bold());
}

} // namespace

std::optional<qint64> centsOf(const QVariant& amount)
{
    if (!amount.isValid() || amount.isNull())
        return std::nullopt;
    if (amount.typeId() == QMetaType::QString) {
        // Decimal text read exactly, half a cent away from zero.
        static const QRegularExpression decimal(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
        const QRegularExpressionMatch m = decimal.match(amount.toString());
        if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
            throw std::invalid_argument("not an amount: " + amount.toString().toStdString());
        const QString fraction = QString(m.captured(3) + QStringLiteral("000")).left(3);
        qint64 cents = m.captured(2).toLongLong() * 100 + fraction.left(2).toLongLong();
        if (fraction[2] >= u'5')
            ++cents;
        return m.captured(1) == u'-' ? -cents : cents;
    }
    bool ok = false;
    const double value = amount.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw std::invalid_argument("not an amount: " + amount.toString().toStdString());
    return std::llround(value * 100.0);
}

WorkbookHeader workbookHeaderOf(const BalanceSheetParameters& p, const QString& nomeUsuario)
{
    WorkbookHeader h;
    h.empresaLocal = p.codigoEmpresaLocal == 0 ? QStringLiteral(" <Todas>")
                                               : QString::number(p.codigoEmpresaLocal, 'f', 0);
    h.empresa = QString::number(p.codigoEmpresa, 'f', 0);
    const QString format = QStringLiteral("dd/MM/yyyy");
    h.periodo = p.dataInicial.toString(format) + QStringLiteral(" a ") + p.dataFinal.toString(format);
    h.dataBase = p.dataBase.toString(format);
    QStringList codes;
    for (int code : p.almoxarifados)
        codes << QString::number(code);
    h.almoxarifado = codes.join(u',');
    h.nomeUsuario = nomeUsuario;
    h.saldoZero = p.ocultarSaldoZero;
    return h;
}

void writeBalanceSheet(xlsx::Worksheet& sheet, const BalanceSheetRows& result,
                       const WorkbookHeader& header)
{
    const Columns col(result.columns);
    sheet.clear();
    SheetWriter out(sheet);
    writeHeader(out, header);

    int row = firstDataRow;
    qint64 resultCents = 0;
    const qsizetype n = result.rows.size();
    qsizetype i = 0;
    while (i < n) {
        const QVariant largeCode = col.of(result.rows[i], "CODIGO_GRANDE_GRUPO");
        const QString largeName = col.of(result.rows[i], "DESCRICAO_GRANDE_GRUPO").toString();
        out.text(colGrupo, row, largeName, bold());
        ++row;
        const int firstLargeRow = row;
        qint64 largeCents = 0;
        while (i < n && col.of(result.rows[i], "CODIGO_GRANDE_GRUPO") == largeCode) {
            const QVariant groupCode = col.of(result.rows[i], "CODIGO_GRUPO");
            const QString groupName = col.of(result.rows[i], "DESCRICAO_GRUPO").toString();
            const int firstLine = row;
            qint64 groupCents = 0;
            while (i < n && col.of(result.rows[i], "CODIGO_GRANDE_GRUPO") == largeCode &&
                   col.of(result.rows[i], "CODIGO_GRUPO") == groupCode) {
                const QVariantList& line = result.rows[i];
                if (row == firstLine)
                    out.text(colGrupo, row, groupName, bold());
                out.code(colCodigo, row, col.of(line, "CODIGO_SUBGRUPO"));
                out.text(colSubgrupo, row, col.of(line, "DESCRICAO_SUBGRUPO").toString());
                out.text(colConta, row, col.of(line, "DETALHES_1").toString());
                if (const auto saldo = centsOf(col.of(line, "SALDO"))) {
                    out.money(colSaldo, row, *saldo);
                    groupCents += *saldo;
                }
                if (const auto computado = centsOf(col.of(line, "SALDO_COMPUTADO"))) {
                    out.money(colSaldoComputado, row, *computado);
                    resultCents += *computado;
                }
                out.level(row, 2);
                ++row;
                ++i;
            }
            out.text(colSubgrupo, row, QStringLiteral("Subtotal ") + groupName, bold(), false);
            out.sum(colTotal, row,
                    cellName(colSaldo, firstLine) + u':' + cellName(colSaldo, row - 1), groupCents);
            out.level(row, 1);
            ++row;
            largeCents += groupCents;
        }
        out.text(colSubgrupo, row, QStringLiteral("Total ") + largeName, bold(), false);
        out.sum(colTotal, row,
                cellName(colSaldo, firstLargeRow) + u':' + cellName(colSaldo, row - 1), largeCents);
        ++row;
    }

    out.text(colGrupo, row, QString::fromUtf8("RESULTADO DO BALANÇO"), bold());
    if (row > firstDataRow)
        out.sum(colTotal, row,
                cellName(colSaldoComputado, firstDataRow) + u':' +
                    cellName(colSaldoComputado, row - 1),
                resultCents);
    else
        out.money(colTotal, row, 0, true);

    out.fitColumns();
    sheet.setFrozenRows(firstDataRow);
    sheet.setPaper(xlsx::Paper::Letter);
    sheet.setFitToPageWidth(true);
    sheet.setRepeatRows(columnHeaderRow, columnHeaderRow);
}

void saveBalanceSheetWorkbook(const QString& path, const BalanceSheetRows& rows,
                              const WorkbookHeader& header)
{
    xlsx::Workbook book;
    xlsx::Worksheet& sheet = book.sheet(0);
    sheet.setName(QString::fromUtf8("Balanço Patrimonial"));
    writeBalanceSheet(sheet, rows, header);
    book.save(path);
}

} // namespace korva::balance_sheet
