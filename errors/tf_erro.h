// TF_Erro: the module's error dialog and, through Translate, its handler of unhandled exceptions.
//
// An ordinary error is shown as the server's translation of its text (the raw text is kept for the
// "Copiar informações técnicas" command); an error carrying the marker "CTB_ONLINE" has the server
// record the posting's inconsistencies and lists them in TF_ProcessarContabilizacaoInconsistencia
// instead. Translate never raises: a failure of its own steps is shown in a plain message box
// together with the original error, never through a second error dialog.
//
// The global instance F_Erro is object 5 of the load sequence. It is a window, so it can only be
// made once the process has a widget application: at load when the host already runs one,
// otherwise by DBSync (CriaF_Erro), which makes the application first.
#pragma once

#include "ui/form.h"
#include "ui/guard.h"

#include <QString>
#include <QStringList>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace korva::ui {
class SpeedButton;
}

class TF_Erro : public korva::ui::Form
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    korva::ui::SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The handler of unhandled exceptions. Never raises.
    void Translate(QObject* Sender, std::exception_ptr E) noexcept;

    virtual void SpeedButton1Click(QObject* Sender);
    virtual void Copiarinformaestcnicas1Click(QObject* Sender);

    // The memo's whole text with its line breaks as carriage return and line feed.
    QString TextoMemo() const;

protected:
    // Runs one anonymous block on "Data_Base", written as its parts joined with nothing between
    // them, as the server receives it.
    virtual void ExecutaBloco(const QStringList& partes);

private:
    void MostraErroComum(const QString& mensagem);
    void MostraInconsistencias(const QString& mensagem);

    QString sMensagemTecnica;
};

extern TF_Erro* F_Erro;

// Makes F_Erro when it does not exist yet and the process has a widget application; returns it
// (null without such an application).
TF_Erro* CriaF_Erro();
// Installs F_Erro's Translate as the handler of unhandled exceptions, replacing any earlier one.
// While F_Erro is gone (after LibExit) the platform's default message takes over.
void InstalaTranslate();
