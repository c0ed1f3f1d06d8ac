// The ledger fixture. Sizes follow the balance sheet's: Letter paper, 3.704 mm detail lines,
// a 41.54 mm page header and a 4.498 mm footer.
#include "fixtures.h"

#include "report/itemfactory.h"
#include "report/printcontext.h"

#include <QDir>
#include <QTemporaryDir>

using namespace korva::report;
using namespace Qt::StringLiterals;

namespace fixture {

ReportTemplate ledgerTemplate()
{
    ReportTemplate t;
    t.name = u"Ledger"_s;
    t.title = u"Balanço de Teste"_s;
    t.author = u"Korva Testes"_s;
    t.page.size = QSizeF(215.9, 279.4);

    t.pageHeader.height = 41.54;
    t.pageHeader.add(makeLabel(u"lbTitle"_s, u"Balanço Patrimonial"_s,
                               {153.447, 14.552, 49.212, 5.821}, arial(14, true), HAlign::Right));
    t.pageHeader.add(makeLine(u"lnTop"_s, {0, 20.638, 203.2, 0.265}));
    t.pageHeader.add(makeLabel(u"lbCompanyCaption"_s, u"Empresa:"_s,
                               {10.848, 25.135, 10.054, 3.175}, arial(7, false, true),
                               HAlign::Right));
    t.pageHeader.add(makeLabel(u"lbCompany"_s, u"ppEmpresa"_s, {21.431, 25.135, 11.906, 3.175},
                               arial(7, false, true)));

    Group large;
    large.name = u"grLarge"_s;
    large.breakField = u"CODIGO_GRANDE_GRUPO"_s;
    large.outlineField = u"DESCRICAO_GRANDE_GRUPO"_s;
    large.keepTogether = true;
    large.header.height = 6.085;
    large.header.add(makeField(u"fdLargeName"_s, u"DESCRICAO_GRANDE_GRUPO"_s,
                               {0, 1.323, 70.908, 4.763}, arial(8, true)));
    large.footer.height = 5.556;
    large.footer.add(makeLine(u"lnLarge"_s, {0, 0, 203.2, 0.528}));
    large.footer.add(makeRunningSum(u"sumLarge"_s, u"SALDO"_s, u"grLarge"_s,
                                    {159.279, 1.058, 42.598, 4.498}, arial(8, true), HAlign::Right,
                                    u"#,0.00;(#,0.00)"_s));
    t.groups.push_back(std::move(large));

    Group group;
    group.name = u"grGroup"_s;
    group.breakField = u"CODIGO_GRUPO"_s;
    group.outlineField = u"DESCRICAO_GRUPO"_s;
    group.keepTogether = true;
    group.footer.height = 1.852;
    t.groups.push_back(std::move(group));

    t.detail.height = 3.704;
    t.detail.canGrow = true;
    ReportItem groupName =
        makeField(u"fdGroup"_s, u"DESCRICAO_GRUPO"_s, {2.646, 0, 30.692, 3.704}, arial(7, true));
    groupName.suppressRepeated = true;
    t.detail.add(groupName);
    t.detail.add(makeMemo(u"mmText"_s, u"DESCRICAO"_s, {46.302, 0, 65.881, 3.704}, arial(7)));
    t.detail.add(makeField(u"fdAmount"_s, u"SALDO"_s, {138.642, 0, 29.369, 3.704}, arial(7),
                           HAlign::Right, u"#,0.00;(#,0.00)"_s));
    t.detail.add(makeRunningSum(u"sumGroup"_s, u"SALDO"_s, u"grGroup"_s, {171.186, 0, 30.692, 3.44},
                                arial(7, true), HAlign::Right, u"#,0.00;(#,0.00)"_s));
    t.detail.add(makeLine(u"lnSub"_s, {135.202, 3.175, 67.998, 0.265}, 0.75, PenStyle::Dot,
                          QColor(192, 192, 192)));
    t.detail.beforePrint = [](PrintContext& c) {
        const bool last = c.value(u"ROWCONTROL_NUM"_s) == c.value(u"ROWCONTROL_COUNT"_s);
        c.item(u"sumGroup"_s)->visible = last;
        c.item(u"lnSub"_s)->visible = last;
    };

    t.summary.height = 7.144;
    t.summary.add(makeShape(u"shResult"_s, {0, 0.794, 203.2, 6.085}, QColor(128, 128, 128), true));
    t.summary.add(makeLabel(u"lbResult"_s, u"RESULTADO DO BALANÇO"_s, {1.058, 2.381, 36.513, 3.704},
                            arial(8, true, false, Qt::white)));
    t.summary.add(makeRunningSum(u"sumAll"_s, u"SALDO_COMPUTADO"_s, {},
                                 {150.548, 2.381, 51.329, 4.498}, arial(8, true, false, Qt::white),
                                 HAlign::Right, u"#,0.00;(#,0.00)"_s));

    t.pageFooter.height = 4.498;
    t.pageFooter.add(makeLine(u"lnFooter"_s, {0, 0, 203.2, 0.263}));
    t.pageFooter.add(
        makeLabel(u"lbIssued"_s, u"Emissão:"_s, {129.047, 0.529, 11.642, 3.703}, arial(8)));
    t.pageFooter.add(makeSystemVariable(u"svDate"_s, SystemVariable::PrintDateTime,
                                        {141.745, 0.529, 22.225, 3.704}, arial(8), HAlign::Left,
                                        u"dd/mm/yyyy hh:nn"_s));
    t.pageFooter.add(
        makeLabel(u"lbPage"_s, u"Página:"_s, {189.197, 0.529, 9.261, 3.704}, arial(8)));
    t.pageFooter.add(makeSystemVariable(u"svPage"_s, SystemVariable::PageNumber,
                                        {199.25, 0.529, 3.44, 3.703}, arial(8)));
    return t;
}

std::unique_ptr<TableRowSource> ledgerRows(const std::vector<LedgerLine>& lines)
{
    auto rows = std::make_unique<TableRowSource>(
        QStringList{u"CODIGO_GRANDE_GRUPO"_s, u"DESCRICAO_GRANDE_GRUPO"_s, u"CODIGO_GRUPO"_s,
                    u"DESCRICAO_GRUPO"_s, u"DESCRICAO"_s, u"SALDO"_s, u"SALDO_COMPUTADO"_s,
                    u"ROWCONTROL_COUNT"_s, u"ROWCONTROL_NUM"_s});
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
            rows->append({l.largeGroup, l.largeName, l.group, l.groupName, l.text, l.amount,
                          computed, int(end - i), int(k - i + 1)});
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
