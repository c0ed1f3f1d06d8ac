// The composition window: the line's texts over a grid of its branch's statement, and the way
// from a row of the balance sheet's preview to it.
#include "tf_composicaodosaldo.h"
#include "composicao_template.h"
#include "databasealias.h"

#include "forms/tf_print_form5.h"

#include "db/query.h"
#include "grid/querygrid.h"
#include "grid/querygridmodel.h"
#include "report/displayformat.h"
#include "report/querypipeline.h"
#include "report/report.h"
#include "ui/guard.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace korva::balance_sheet {

using namespace Qt::StringLiterals;

namespace {

const QString kAmount = u"#,0.00;(#,0.00)"_s;
// The first packet fills the grid's first screens; the rest is read in slices short enough for
// the window to answer a click or a key between them.
constexpr int kDocumentosPorPacote = 200;
constexpr int kMilissegundosPorFatia = 50;

QString texto(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}

// The branch's own order stays the order at opening; a clicked title replaces it.
void marcaOrdem(QStringList& sql)
{
    qsizetype ordem = sql.size();
    for (qsizetype i = sql.size(); i-- > 0;)
        if (sql[i].trimmed().startsWith(u"order by"_s, Qt::CaseInsensitive)) {
            ordem = i;
            break;
        }
    sql.insert(ordem, u"/* Clausula ORDER BY */"_s);
    sql.insert(ordem, u"/* Clausula WHERE */"_s);
}

} // namespace

TF_ComposicaoDoSaldo::TF_ComposicaoDoSaldo(QWidget* parent) : forms::TF_Consult_Form5(parent)
{
    setObjectName(u"F_ComposicaoDoSaldo"_s);
    setWindowTitle(u"Composição do saldo"_s);
    resize(900, 520);
    B_Localiza->setVisible(false);
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    B_Exportar = addToolButton(u"B_Exportar"_s, u"E&xportar"_s,
                               u"Exportar os documentos para planilha ou PDF"_s, ui::Glyph::Export);
    B_Exportar->setOnClick(bind(&TF_ComposicaoDoSaldo::B_ExportarClick));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(8, 6, 8, 8);
    auto* linha = new QHBoxLayout;
    L_Linha = new QLabel(body());
    L_Linha->setObjectName(u"L_Linha"_s);
    QFont negrito = L_Linha->font();
    negrito.setBold(true);
    L_Linha->setFont(negrito);
    L_Saldo = new QLabel(body());
    L_Saldo->setObjectName(u"L_Saldo"_s);
    L_Saldo->setFont(negrito);
    L_Saldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linha->addWidget(L_Linha, 1);
    linha->addWidget(L_Saldo);
    layout->addLayout(linha);
    L_Aviso = new QLabel(body());
    L_Aviso->setObjectName(u"L_Aviso"_s);
    L_Aviso->setWordWrap(true);
    L_Aviso->setStyleSheet(u"color: #c00000; font-weight: bold"_s);
    L_Aviso->setVisible(false);
    layout->addWidget(L_Aviso);

    Q_Composicao = new db::Query(session::aliasDataBase(), this);
    Q_Composicao->setObjectName(u"Q_Composicao"_s);
    Q_Composicao->setPacketRecords(kDocumentosPorPacote);
    // The server computes the next documents while this thread fills the grid with the last.
    Q_Composicao->setReadAhead(true);
    ppBDEPipeline = std::make_unique<report::QueryPipeline>(Q_Composicao);

    m_leitura = new QTimer(this);
    m_leitura->setInterval(0);
    connect(m_leitura, &QTimer::timeout, this,
            [this] { ui::guarded([this] { LeMaisDocumentos(); }); });
    // A clicked title opens the statement again, sorted: its documents are read anew.
    ui::connectGuarded(Q_Composicao, &db::Query::opened, this, [this] { IniciaLeitura(); });
}

TF_ComposicaoDoSaldo::~TF_ComposicaoDoSaldo()
{
    // The report reads through the pipeline: it goes first.
    delete ppComposicao;
    ppComposicao = nullptr;
}

void TF_ComposicaoDoSaldo::Mostra(const BalanceSheetParameters& parametros,
                                  const ComposicaoDaLinha& linha, const QString& legenda)
{
    m_legenda = legenda;
    m_saldoDaLinha = linha.saldo;
    m_saldo = report::formatNumber(valorDecimal(linha.saldo).toDouble(), kAmount,
                                   report::NumberLocale::of(QLocale()));
    L_Linha->setText(legenda);
    L_Saldo->setText(m_saldo);

    preparaComposicao(*Q_Composicao, parametros, linha.chave);
    marcaOrdem(Q_Composicao->sql());
    Q_Composicao->open();

    const QStringList colunas = Q_Composicao->fieldNames();
    std::vector<grid::GridColumn> grade;
    for (const QString& coluna : colunas)
        grade.push_back({.name = u"DBGrid1"_s + coluna, .fieldName = coluna, .title = coluna});
    if (!grade.empty()) {
        grade.back().footer = grid::FooterSummary::Sum;
        grade.back().footerFormat = kAmount;
    }
    DBGrid1 = new grid::QueryGrid(Q_Composicao, std::move(grade), body());
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setSummariesWaitForLastRow(true);
    body()->layout()->addWidget(DBGrid1);
    LigaCliqueTitulo(DBGrid1->view());
    if (Q_Composicao->allFetched())
        ConcluiLeitura();

    ppComposicao = new report::Report(composicaoTemplate(colunas), this);
    ppComposicao->setObjectName(u"ppComposicao"_s);
    ppComposicao->setPipeline(ppBDEPipeline.get());
    ppComposicao->beforePrint = [this](report::Report& r) {
        r.layout().findItem(u"ppLinha"_s)->text = m_legenda;
        r.layout().findItem(u"ppSaldo"_s)->text = m_saldo;
    };
}

void TF_ComposicaoDoSaldo::IniciaLeitura()
{
    m_concluida = false;
    L_Aviso->setVisible(false);
    // At the first open Mostra concludes a read that the first packet finished, once its grid
    // is there.
    if (DBGrid1 && Q_Composicao->allFetched())
        ConcluiLeitura();
    else
        m_leitura->start();
}

void TF_ComposicaoDoSaldo::LeMaisDocumentos()
{
    QElapsedTimer fatia;
    fatia.start();
    try {
        while (!Q_Composicao->allFetched() && fatia.elapsed() < kMilissegundosPorFatia)
            Q_Composicao->fetchMore();
    } catch (...) {
        // Documents that were not all read have no sum to show: the grid is emptied and the
        // server's error reported.
        m_leitura->stop();
        Q_Composicao->close();
        throw;
    }
    if (Q_Composicao->allFetched())
        ConcluiLeitura();
}

void TF_ComposicaoDoSaldo::ConcluiLeitura()
{
    m_leitura->stop();
    if (!Q_Composicao->isActive())
        return;
    // Outside the report's read the documents may no longer add up to the printed line, and a
    // sum that is not the line's is never shown in silence.
    const std::optional<Decimal> soma =
        DBGrid1->model()->columnSum(DBGrid1->model()->columnCount() - 1);
    const QString aviso = soma ? avisoDaSoma(*soma, m_saldoDaLinha) : QString();
    L_Aviso->setText(aviso);
    L_Aviso->setVisible(!aviso.isEmpty());
    DBGrid1->refreshFooter();
    m_concluida = true;
    emit leituraConcluida();
}

void TF_ComposicaoDoSaldo::B_ExportarClick(QObject*)
{
    if (Exportador)
        Exportador->exportar_relatorio(Q_Composicao, ppComposicao, 0);
}

QString legendaDaLinha(const BalanceSheetRows& relatorio, int linha)
{
    const auto valor = [&](const char* coluna) {
        const qsizetype i = relatorio.columns.indexOf(QString::fromLatin1(coluna));
        return i < 0 ? QString() : texto(relatorio.rows[linha].value(i));
    };
    QString legenda = valor("DESCRICAO_SUBGRUPO");
    if (legenda.isEmpty())
        legenda = valor("DESCRICAO_GRUPO");
    if (const QString conta = valor("DETALHES_1"); !conta.isEmpty())
        legenda += u' ' + conta;
    return legenda;
}

void abreComposicaoDaLinha(forms::TF_Print_Form5& janela, const BalanceSheetParameters& parametros,
                           db::Query& relatorio, int registro)
{
    const BalanceSheetRows linhas = readBalanceSheetRows(relatorio);
    if (registro < 0 || registro >= linhas.rows.size())
        return;
    const ComposicaoDaLinha linha = linhaDaComposicao(linhas, chaveDaLinha(linhas, registro));

    auto* janelaComposicao = ui::Form::create<TF_ComposicaoDoSaldo>();
    janelaComposicao->Exportador = &janela;
    try {
        janelaComposicao->Mostra(parametros, linha, legendaDaLinha(linhas, registro));
        ui::showModal(janelaComposicao);
    } catch (...) {
        ui::release(janelaComposicao);
        throw;
    }
    ui::release(janelaComposicao);
}

} // namespace korva::balance_sheet
