// The error dialog: its parts, the two paths of Translate, and the copy of the technical text.
#include "tf_erro.h"
#include "databasealias.h"

#include "tf_erro_artwork.h"
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "db/query.h"
#include "ui/messages.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtDebug>

TF_Erro* F_Erro = nullptr;

namespace {

using namespace Qt::StringLiterals;

const QColor kNavy(0x00, 0x00, 0x80);

// Every kind of line break (CR LF, LF, CR, and the Unicode separators) as one CR LF.
QString normalizaQuebras(const QString& text)
{
    static const QRegularExpression breaks(u"\r\n|\n|\r|\u2028|\u2029"_s);
    QString result = text;
    return result.replace(breaks, u"\r\n"_s);
}

QString textoDaExcecao(std::exception_ptr error)
{
    try {
        return korva::ui::exceptionText(error);
    } catch (...) {
        return u"Erro desconhecido."_s;
    }
}

// The last resort when the dialog's own steps fail: one plain message box with the original error
// and what went wrong, so nothing is lost and no second error dialog opens.
void mostraFalhaSimples(const QString& original, const QString& falha) noexcept
{
    try {
        QString text = original;
        if (!falha.isEmpty())
            text += u"\n\n"_s + falha;
        korva::ui::showMessage(text, QString(), korva::ui::MessageIcon::Error,
                               korva::ui::MessageButton::Ok);
    } catch (...) {
        try {
            qWarning().noquote() << original << falha;
        } catch (...) {
        }
    }
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : korva::ui::Form(parent)
{
    setObjectName(u"F_Erro"_s);
    setWindowTitle(u"Mensagem"_s);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setCenteredOnScreen(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont formFont = font(); // "MS Sans Serif" 8 points: the toolkit's sans at 11 pixels
    formFont.setPixelSize(11);
    setFont(formFont);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(DesenhaFundoErro(Image1->size()));
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(DesenhaIconeErro(Image2->size()));
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, kNavy);
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    Memo1->setFont(formFont);

    SpeedButton1 = new korva::ui::SpeedButton(u"SpeedButton1"_s, this);
    SpeedButton1->setCaption(u"&OK"_s);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFixedSize(100, 25);
    SpeedButton1->move(270, 169);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setOnClick(bind(&TF_Erro::SpeedButton1Click));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(u"Copiar informações técnicas"_s);
    Copiarinformaestcnicas1->setObjectName(u"Copiarinformaestcnicas1"_s);
    korva::ui::bindTriggered(Copiarinformaestcnicas1, bind(&TF_Erro::Copiarinformaestcnicas1Click));
    Fechar1 = PopupMenu1->addAction(u"Fechar"_s);
    Fechar1->setObjectName(u"Fechar1"_s);
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    korva::ui::bindTriggered(Fechar1, bind(&TF_Erro::SpeedButton1Click));
    // A shortcut menu's shortcuts work while its control has the focus.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });
}

void TF_Erro::ExecutaBloco(const QStringList& partes)
{
    korva::db::Query query(korva::session::aliasDataBase(), this);
    query.setSql({partes.join(QString())});
    query.execSql();
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(QDialog::Accepted);
}

QString TF_Erro::TextoMemo() const
{
    return normalizaQuebras(Memo1->toPlainText());
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    const QStringList linhas = {u"****** Mensagem Exibida ******"_s, TextoMemo(), QString(),
                                u"****** Mensagem Técnica ******"_s, sMensagemTecnica};
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + u"\r\n"_s;
    korva::ui::setClipboardText(texto);
}

void TF_Erro::Translate(QObject*, std::exception_ptr E) noexcept
{
    const QString mensagem = textoDaExcecao(E);
    try {
        if (mensagem.contains(u"CTB_ONLINE"_s))
            MostraInconsistencias(mensagem);
        else
            MostraErroComum(mensagem);
    } catch (...) {
        mostraFalhaSimples(mensagem, textoDaExcecao(std::current_exception()));
    }
}

void TF_Erro::MostraErroComum(const QString& mensagem)
{
    QString tecnica = mensagem;
    QString traducao;
    try {
        korva::db::Query query(korva::session::aliasDataBase(), this);
        query.setSql({u"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s});
        query.paramByName(u"1"_s).setAsString(mensagem);
        query.open();
        traducao = query.fieldByName(u"mensagem"_s).asString();
    } catch (...) {
        // No translation to be had: the raw text is shown instead, and why stays with the
        // technical text that the copy command hands to support.
        traducao = mensagem;
        tecnica = mensagem + u"\r\n"_s + u"Falha ao traduzir a mensagem: "_s +
                  textoDaExcecao(std::current_exception());
    }

    if (isVisible()) {
        // An error raised while the dialog is up cannot open it a second time, nor replace the
        // pair it shows and copies.
        mostraFalhaSimples(traducao, QString());
        return;
    }
    sMensagemTecnica = tecnica;
    // The memo holds lines, not break characters; TextoMemo() gives them back as CR LF.
    Memo1->setPlainText(normalizaQuebras(traducao).replace(u"\r\n"_s, u"\n"_s));
    Memo1->setFocus(Qt::OtherFocusReason);
    korva::ui::showModal(this);
}

void TF_Erro::MostraInconsistencias(const QString& mensagem)
{
    try {
        ExecutaBloco({u"BEGIN"_s,
                      u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"_s,
                      u"END;"_s});
    } catch (...) {
        // Nothing was recorded, so there is nothing to list or reset.
        mostraFalhaSimples(mensagem, u"Não foi possível registrar as inconsistências da "
                                     u"contabilização: "_s +
                                         textoDaExcecao(std::current_exception()));
        return;
    }

    QString falhas;
    // Held here as well as in the global: an error raised while the window is up may run this
    // path again and take the global over.
    TF_ProcessarContabilizacaoInconsistencia* janela = nullptr;
    try {
        janela = CriaF_ProcessarContabilizacaoInconsistencia();
        F_ProcessarContabilizacaoInconsistencia = janela;
        janela->Q_Inconsistencia->close();
        janela->Q_Inconsistencia->open();
        if (janela->Q_Inconsistencia->recordCount() > 0)
            korva::ui::showModal(janela);
    } catch (...) {
        falhas = u"Não foi possível listar as inconsistências da contabilização: "_s +
                 textoDaExcecao(std::current_exception());
    }

    if (janela) {
        korva::ui::release(janela);
        if (F_ProcessarContabilizacaoInconsistencia == janela)
            F_ProcessarContabilizacaoInconsistencia = nullptr;
    }
    try {
        ExecutaBloco({u"BEGIN"_s, u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"_s,
                      u"  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"_s, u"END;"_s});
    } catch (...) {
        if (!falhas.isEmpty())
            falhas += u"\n"_s;
        falhas += u"Não foi possível limpar as inconsistências registradas: "_s +
                  textoDaExcecao(std::current_exception());
    }
    if (!falhas.isEmpty())
        mostraFalhaSimples(mensagem, falhas);
}

TF_Erro* CriaF_Erro()
{
    if (!F_Erro && qobject_cast<QApplication*>(QCoreApplication::instance()))
        F_Erro = korva::ui::Form::create<TF_Erro>();
    return F_Erro;
}

void InstalaTranslate()
{
    korva::ui::setExceptionHandler([](std::exception_ptr error) {
        if (!F_Erro)
            std::rethrow_exception(error); // the guard shows its default message instead
        F_Erro->Translate(nullptr, error);
    });
}
