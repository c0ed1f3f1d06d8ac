// The ledger fixture: the balance sheet's own template over rows made from a short description.
#include "fixtures.h"

#include "balance_sheet_template.h"

#include "report/itemfactory.h"
#include "report/printcontext.h"

#include <QDir>
#include <QTemporaryDir>

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace fixture {

ReportTemplate balanceSheet()
{
    ReportTemplate t = korva::balance_sheet::balanceSheetTemplate();
    t.title = u"Balanço de Teste"_s;
    t.author = u"Korva Testes"_s;
    return t;
}

std::unique_ptr<TableRowSource> ledgerRows(const std::vector<LedgerLine>& lines)
{
    auto rows = std::make_unique<TableRowSource>(
        QStringList{u"CODIGO_GRANDE_GRUPO"_s, u"DESCRICAO_GRANDE_GRUPO"_s, u"CODIGO_GRUPO"_s,
                    u"DESCRICAO_GRUPO"_s, u"ORIGEM"_s, u"CODIGO_SUBGRUPO"_s,
                    u"DESCRICAO_SUBGRUPO"_s, u"DETALHES_1"_s, u"DETALHES_2"_s, u"SALDO"_s,
                    u"SALDO_COMPUTADO"_s, u"ROWCONTROL_COUNT"_s, u"ROWCONTROL_NUM"_s});
    for (size_t i = 0; i < lines.size();) {
        size_t end = i;
        while (end < lines.size() && lines[end].largeGroup == lines[i].largeGroup &&
               lines[end].group == lines[i].group)
            ++end;
        for (size_t k = i; k < end; ++k) {
            const LedgerLine& l = lines[k];
            const QVariant computed =
                l.amount.isNull()
                    ? QVariant()
                    : QVariant(l.largeGroup == 1 ? l.amount.toDouble() : -l.amount.toDouble());
            const QVariant account = l.account.isEmpty() ? QVariant() : QVariant(l.account);
            rows->append({l.largeGroup, l.largeName, l.group, l.groupName, u"D"_s, l.code, l.text,
                          account, QVariant(), l.amount, computed, int(end - i), int(k - i + 1)});
        }
        i = end;
    }
    return rows;
}

std::vector<LedgerLine> manyLines(int n, int groupSize)
{
    std::vector<LedgerLine> lines;
    for (int i = 0; i < n; ++i) {
        const int group = i / groupSize + 1;
        // The large group changes at a group boundary, as the balance sheet's codes nest.
        const int groups = (n + groupSize - 1) / groupSize;
        const int large = group <= groups / 2 ? 1 : 2;
        lines.push_back({large, large == 1 ? u"ATIVO"_s : u"PASSIVO"_s, group,
                         u"GRUPO %1"_s.arg(group), u"Conta %1"_s.arg(i + 1), 10.0 * (i + 1)});
    }
    return lines;
}

QDateTime fixedClock()
{
    return QDateTime(QDate(2024, 12, 13), QTime(14, 5));
}

QString tempPdfPath(const QString& name)
{
    // One folder per test process, so parallel runs never share a file.
    static const QTemporaryDir dir(QDir::temp().filePath(u"korva-report-tests-XXXXXX"_s));
    return QDir(dir.path()).filePath(name);
}

} // namespace fixture
