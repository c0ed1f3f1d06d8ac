// The opener of the balance sheet window and the list of the windows it keeps alive.
#include "reportopener.h"

#include "tf_rbalancopatrimonialfinanceiro.h"

#include "ui/form.h"
#include "ui/show.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <vector>

namespace korva::module {

namespace {

using balance_sheet::TF_RBalancoPatrimonialFinanceiro;

std::vector<QPointer<TF_RBalancoPatrimonialFinanceiro>>& janelasAbertas()
{
    static std::vector<QPointer<TF_RBalancoPatrimonialFinanceiro>> janelas;
    return janelas;
}

// Release now rather than on the event loop: the host may unload the module before its loop
// runs again, and a window left for later would then run code that is gone.
void destroiAgora(TF_RBalancoPatrimonialFinanceiro* janela)
{
    QPointer<TF_RBalancoPatrimonialFinanceiro> guarda(janela);
    if (!guarda)
        return;
    guarda->hide();
    ui::release(guarda);
    QCoreApplication::sendPostedEvents(guarda, QEvent::DeferredDelete);
    delete guarda.data(); // still here only when the deferred release could not run yet
}

} // namespace

void AbreF_RBalancoPatrimonialFinanceiro(bool modal)
{
    auto* janela = ui::Form::create<TF_RBalancoPatrimonialFinanceiro>();
    balance_sheet::F_RBalancoPatrimonialFinanceiro = janela;
    if (!modal) {
        janelasAbertas().emplace_back(janela);
        janela->ExibeFormulario(false);
        return;
    }
    struct Destroi
    {
        TF_RBalancoPatrimonialFinanceiro* janela;
        ~Destroi() { destroiAgora(janela); }
    } destroi{janela};
    janela->ExibeFormulario(true);
}

void LiberaJanelas()
{
    std::vector<QPointer<TF_RBalancoPatrimonialFinanceiro>> janelas;
    janelas.swap(janelasAbertas());
    for (const auto& janela : janelas)
        destroiAgora(janela);
}

} // namespace korva::module
