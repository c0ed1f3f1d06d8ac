// The inconsistency report's template, item by item in millimetres inside each band.
#include "relatorio_inconsistencias.h"

using namespace Qt::StringLiterals;
using namespace korva::report;

namespace {

constexpr double kWidth = 202.142;

FontSpec arial(double size, bool bold = false, bool italic = false)
{
    FontSpec font;
    font.pointSize = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

ReportItem label(const QString& name, const QString& text, double left, double top, double width,
                 double height, const FontSpec& font, HAlign align = HAlign::Left)
{
    ReportItem item;
    item.name = name;
    item.kind = ItemKind::Label;
    item.text = text;
    item.box = QRectF(left, top, width, height);
    item.font = font;
    item.align = align;
    return item;
}

ReportItem line(double left, double top, double width)
{
    ReportItem item;
    item.kind = ItemKind::Line;
    item.box = QRectF(left, top, width, 0);
    item.penWidthPt = 0.75;
    return item;
}

ReportItem field(const QString& name, double left, double width, HAlign align)
{
    ReportItem item;
    item.name = u"ppDB"_s + name;
    item.kind = ItemKind::DataField;
    item.field = name;
    item.box = QRectF(left, 0, width, 3.704);
    item.font = arial(8);
    item.align = align;
    return item;
}

} // namespace

ReportTemplate RelatorioInconsistenciasTemplate()
{
    ReportTemplate t;
    t.name = u"Relatorio"_s;
    t.title = u"Relação Inconsistências Contabilização"_s;
    t.page.size = QSizeF(210.079, 296.863);
    t.page.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);

    Band& header = t.pageHeader;
    header.height = 38.1;
    header.add(label(u"ppTitulo"_s, u"Relação Inconsistências Contabilização"_s, 99.748, 11.377,
                     97.102, 6.0, arial(14, true), HAlign::Right));
    header.add(line(0.265, 18.256, kWidth));
    header.add(label(u"ppRotuloEmpresa"_s, u"Empresa:"_s, 0.794, 20.638, 14.5, 4.0,
                     arial(9, false, true)));
    header.add(label(u"pplbEmpresa"_s, u"-"_s, 15.61, 20.638, 113.242, 4.0, arial(9, false, true)));
    header.add(
        label(u"ppRotuloPeriodo"_s, u"Período:"_s, 2.117, 25.4, 13.2, 4.0, arial(9, false, true)));
    header.add(label(u"pplbPeriodo"_s, u"-"_s, 15.61, 25.4, 67.733, 4.0, arial(9, false, true)));
    header.add(line(0, 32.808, kWidth));
    const struct
    {
        const char16_t* text;
        double left;
        double width;
    } headings[] = {{u"Empresa", 0.794, 12.0},    {u"Data", 13.229, 17.0},
                    {u"Chave", 40.217, 9.0},      {u"Espécie", 49.477, 37.0},
                    {u"Documento", 86.519, 21.0}, {u"Descrição", 107.95, 85.0}};
    for (const auto& h : headings)
        header.add(label(u"ppCol"_s + QString::fromUtf16(h.text), QString::fromUtf16(h.text),
                         h.left, 33.338, h.width, 3.7, arial(8)));
    header.add(line(0, 37.306, kWidth));

    Band& detail = t.detail;
    detail.height = 3.704;
    detail.canGrow = true;
    detail.add(field(u"CODIGO_EMPRESA"_s, 0.529, 11.113, HAlign::Right));
    ReportItem& data = detail.add(field(u"DATA"_s, 13.229, 16.933, HAlign::Left));
    data.displayFormat = u"dd/mm/yyyy"_s;
    detail.add(field(u"CHAVE"_s, 30.956, 17.463, HAlign::Right));
    detail.add(field(u"ESPECIE"_s, 49.213, 35.983, HAlign::Left));
    detail.add(field(u"DOCUMENTO"_s, 86.519, 20.638, HAlign::Left));
    // The whole text, not the 250-character column of the grid.
    ReportItem& erro = detail.add(field(u"DESCRICAO_ERRO"_s, 107.95, 85.461, HAlign::Left));
    erro.kind = ItemKind::Memo;
    erro.stretch = true;

    Band& footer = t.pageFooter;
    footer.height = 5.027;
    footer.add(line(0, 0, kWidth));
    footer.add(label(u"ppRodape"_s, u"Korva - Sistemas Corporativos - RB"_s, 0, 0.529, 70.0, 4.0,
                     arial(9)));
    footer.add(label(u"ppRotuloEmissao"_s, u"Emissão:"_s, 138.377, 0.529, 15.0, 4.0, arial(9)));
    ReportItem emissao;
    emissao.name = u"ppEmissao"_s;
    emissao.kind = ItemKind::SystemVariable;
    emissao.variable = SystemVariable::PrintDateTime;
    emissao.displayFormat = u"dd/mm/yyyy"_s;
    emissao.box = QRectF(153.723, 0.529, 16.404, 4.0);
    emissao.font = arial(9);
    footer.add(emissao);
    footer.add(label(u"ppRotuloPagina"_s, u"Pag.:"_s, 178.859, 0.529, 9.0, 4.0, arial(9)));
    ReportItem pagina;
    pagina.name = u"ppPagina"_s;
    pagina.kind = ItemKind::SystemVariable;
    pagina.variable = SystemVariable::PageNumber;
    pagina.box = QRectF(194.998, 0.529, 7.144, 4.0);
    pagina.font = arial(9);
    pagina.align = HAlign::Right;
    footer.add(pagina);
    return t;
}
