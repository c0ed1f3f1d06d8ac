// Translate as the handler of unhandled exceptions: the server's translation in the dialog, the
// technical text on the clipboard, the online posting path with and without recorded
// inconsistencies, and failures of the dialog's own steps.
#include "errors_fixture.h"

#include "serverroutines.h"
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "db/database.h"
#include "db/query.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <stdexcept>

namespace {

const QString kGrava =
    QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
const QString kZera =
    QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                   "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

const QString kContabilizaLote1 =
    QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_LOTE(1); END;");

// Runs a statement on "Data_Base" outside the guard: its error comes back here.
void executaSemGuarda(const QString& sql)
{
    korva::db::Query query(QStringLiteral("Data_Base"));
    query.setSql({sql});
    query.execSql();
}

QString textoCopiado(const QString& exibida, const QString& tecnica)
{
    return QStringLiteral("****** Mensagem Exibida ******\r\n") + exibida +
           QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") + tecnica +
           QStringLiteral("\r\n");
}

// What the dialog showed, and the clipboard after its copy command; Enter in the memo closes it.
struct DialogoVisto
{
    QString memo;
    QString copiado;
    bool visivelDepois = true;
};

class ErrorDialog : public ErrorsTest
{
protected:
    // Raises through the guard and answers the dialog it opens.
    template <class Work> DialogoVisto mostra(Work&& work)
    {
        DialogoVisto visto;
        ModalWatch watch([&](QWidget* modal) {
            EXPECT_EQ(modal, F_Erro);
            visto.memo = F_Erro->TextoMemo();
            F_Erro->Copiarinformaestcnicas1->trigger();
            visto.copiado = korva::ui::clipboardText();
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
        });
        korva::ui::guarded(std::forward<Work>(work));
        EXPECT_TRUE(watch.fired());
        visto.visivelDepois = F_Erro->isVisible();
        return visto;
    }
};

TEST_F(ErrorDialog, OrdinaryErrorShowsTheTranslationAndCopiesBothTextsLineByLine)
{
    korva::ui::ScopedMessageResponder answers;
    // A refused value kind: a text the error table does not know, whose translation is the
    // server's two-line default.
    const DialogoVisto visto = mostra([] { InsereClausulaIn(1, QVariant(true)); });
    const QString traducao = QStringLiteral("Ocorreu um erro não previsto no banco de dados.\r\n"
                                            "Copie as informações técnicas e envie-as ao suporte.");
    EXPECT_EQ(visto.memo, traducao);
    EXPECT_EQ(visto.copiado, textoCopiado(traducao, QStringLiteral("Tipo de dado inválido!")));
    EXPECT_FALSE(visto.visivelDepois);
    EXPECT_TRUE(answers.requests().empty());
    EXPECT_TRUE(erro()->blocos.isEmpty());
}

TEST_F(ErrorDialog, TwoErrorsInARowCopyOnlyTheSecondPair)
{
    const DialogoVisto primeiro =
        mostra([] { executaGuardado(QStringLiteral("select * from korva.nao_existe")); });
    EXPECT_EQ(primeiro.memo,
              QStringLiteral("Tabela ou visão inexistente ou sem permissão de acesso."));
    EXPECT_TRUE(primeiro.copiado.contains(QStringLiteral("ORA-00942")));

    const DialogoVisto segundo =
        mostra([] { executaGuardado(QStringLiteral("select 1 / 0 from dual")); });
    EXPECT_EQ(segundo.memo, QStringLiteral("Divisão por zero durante o cálculo."));
    EXPECT_TRUE(segundo.copiado.startsWith(textoCopiado(segundo.memo, QString()).chopped(2)));
    EXPECT_TRUE(segundo.copiado.contains(QStringLiteral("ORA-01476")));
    EXPECT_FALSE(segundo.copiado.contains(QStringLiteral("ORA-00942")));
    EXPECT_FALSE(segundo.copiado.contains(QStringLiteral("Tabela")));
}

TEST_F(ErrorDialog, ErrorWhileTheDialogIsUpGoesToAPlainBoxAndKeepsThePairShown)
{
    korva::ui::ScopedMessageResponder answers;
    QString memoDepois;
    ModalWatch watch([&](QWidget*) {
        korva::ui::guarded([] { throw std::runtime_error("ORA-01476: divisor is equal to zero"); });
        memoDepois = F_Erro->TextoMemo();
        F_Erro->Copiarinformaestcnicas1->trigger();
        QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
    });
    korva::ui::guarded([] { throw std::runtime_error("ORA-00942: table or view does not exist"); });
    EXPECT_TRUE(watch.fired());
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests().front().text,
              QStringLiteral("Divisão por zero durante o cálculo."));
    EXPECT_EQ(memoDepois,
              QStringLiteral("Tabela ou visão inexistente ou sem permissão de acesso."));
    EXPECT_TRUE(korva::ui::clipboardText().endsWith(
        QStringLiteral("ORA-00942: table or view does not exist\r\n")));
    EXPECT_FALSE(F_Erro->isVisible());
}

TEST_F(ErrorDialog, LowerCaseMarkerTakesTheOrdinaryPath)
{
    // Inconsistencies noted by a failed posting stay unrecorded: the marker must be exact.
    EXPECT_THROW(executaSemGuarda(kContabilizaLote1), std::exception);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_pendente")),
              QStringLiteral("3"));

    erro()->blocos.clear();
    const DialogoVisto visto =
        mostra([] { throw std::runtime_error("ORA-20100: ctb_online: lote recusado"); });
    EXPECT_EQ(visto.memo, QStringLiteral("A contabilização online encontrou inconsistências.\r\n"
                                         "Consulte o relatório de inconsistências contábeis."));
    EXPECT_TRUE(visto.copiado.endsWith(QStringLiteral("ORA-20100: ctb_online: lote recusado\r\n")));
    EXPECT_TRUE(erro()->blocos.isEmpty());
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao")),
        QStringLiteral("0"));
}

TEST_F(ErrorDialog, MarkerWithoutRecordedInconsistenciesShowsNothingAndStillResets)
{
    korva::ui::ScopedMessageResponder answers;
    ModalWatch watch([](QWidget* modal) { modal->close(); });
    korva::ui::guarded([] { throw std::runtime_error("ORA-20100: CTB_ONLINE: nada a registrar"); });
    QTest::qWait(50);
    EXPECT_FALSE(watch.fired());
    EXPECT_TRUE(answers.requests().empty());
    EXPECT_EQ(erro()->blocos, QStringList({kGrava, kZera}));
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_FALSE(F_Erro->isVisible());
}

TEST_F(ErrorDialog, MarkerWithRecordedInconsistenciesShowsThemThenEmptiesTheTable)
{
    korva::ui::ScopedMessageResponder answers;
    QPointer<TF_ProcessarContabilizacaoInconsistencia> janela;
    int linhas = -1;
    ModalWatch watch([&](QWidget* modal) {
        janela = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_TRUE(janela);
        EXPECT_EQ(janela, F_ProcessarContabilizacaoInconsistencia);
        linhas = janela->Q_Inconsistencia->recordCount();
        QTest::keyClick(janela, Qt::Key_Escape); // Esc clicks "&Sair"
    });
    // The demo's lot 1 fails its online posting with the marker; the error reaches Translate.
    executaGuardado(kContabilizaLote1);
    EXPECT_TRUE(watch.fired());
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(erro()->blocos, QStringList({kGrava, kZera}));
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao")),
        QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_pendente")),
              QStringLiteral("0"));
    EXPECT_TRUE(answers.requests().empty());
    EXPECT_FALSE(F_Erro->isVisible()); // the posting error itself is not shown
    // Released once control is back in the event loop.
    ASSERT_TRUE(janela);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(janela);
}

TEST_F(ErrorDialog, FailingTranslationStillShowsTheRawTextWithoutRaising)
{
    korva::ui::ScopedMessageResponder answers;
    derrubaConexao();
    const QString bruta = QStringLiteral("ORA-00001: unique constraint (KORVA.PK) violated");
    const DialogoVisto visto = mostra([&] { throw std::runtime_error(bruta.toStdString()); });
    EXPECT_EQ(visto.memo, bruta);
    // The copy keeps the raw text and why it could not be translated.
    EXPECT_TRUE(visto.copiado.startsWith(textoCopiado(bruta, bruta).chopped(2)));
    EXPECT_TRUE(visto.copiado.contains(QStringLiteral("Falha ao traduzir a mensagem: ")));
    // No second dialog, no fallback box: Translate itself did not raise.
    EXPECT_TRUE(answers.requests().empty());
}

TEST_F(ErrorDialog, FailingRecordingShowsThePostingErrorPlainlyAndSkipsTheReset)
{
    korva::ui::ScopedMessageResponder answers;
    derrubaConexao();
    ModalWatch watch([](QWidget* modal) { modal->close(); });
    korva::ui::guarded([] { throw std::runtime_error("ORA-20100: CTB_ONLINE: lote 7 recusado"); });
    QTest::qWait(50);
    EXPECT_FALSE(watch.fired());
    EXPECT_EQ(erro()->blocos, QStringList({kGrava}));
    ASSERT_EQ(answers.requests().size(), 1u);
    const korva::ui::MessageRequest& box = answers.requests().front();
    EXPECT_EQ(box.icon, korva::ui::MessageIcon::Error);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ORA-20100: CTB_ONLINE: lote 7 recusado\n\n")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("registrar as inconsistências")));
}

TEST_F(ErrorDialog, FailingListStillReleasesTheWindowAndResetsTheRecord)
{
    korva::ui::ScopedMessageResponder answers;
    EXPECT_THROW(executaSemGuarda(kContabilizaLote1), std::exception);
    // The connection drops right after the recording and is back for the reset.
    erro()->depois = [this](const QString& bloco) {
        if (bloco == kGrava)
            derrubaConexao();
    };
    erro()->antes = [this](const QString& bloco) {
        if (bloco == kZera)
            m_dm.Database1->adoptHandle(m_host);
    };
    ModalWatch watch([](QWidget* modal) { modal->close(); });
    korva::ui::guarded([] { throw std::runtime_error("ORA-20100: CTB_ONLINE: lote 1 recusado"); });
    QTest::qWait(50);
    EXPECT_FALSE(watch.fired());
    EXPECT_EQ(erro()->blocos, QStringList({kGrava, kZera}));
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_TRUE(answers.requests().front().text.startsWith(
        QStringLiteral("ORA-20100: CTB_ONLINE: lote 1 recusado\n\nNão foi possível listar")));
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao")),
        QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from korva_fis.inconsistencia_pendente")),
              QStringLiteral("0"));
}

TEST_F(ErrorDialog, HandlerFallsBackToThePlainMessageOnceTheDialogIsGone)
{
    korva::ui::ScopedMessageResponder answers;
    delete F_Erro;
    F_Erro = nullptr;
    korva::ui::guarded([] { throw std::runtime_error("ORA-00942: table or view does not exist"); });
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests().front().text,
              QStringLiteral("ORA-00942: table or view does not exist"));
}

} // namespace
