// DBSync and LibExit, in the order the host relies on.
#include "lifecycle.h"

#include "globalobjects.h"
#include "reportopener.h"
#include "sessionparameters.h"

#include "datamodule_library.h"
#include "tf_erro.h"
#include "db/database.h"
#include "db/databaseerror.h"
#include "db/params.h"
#include "i18n/languagedispatcher.h"
#include "ui/application.h"
#include "ui/keypreview.h"

#include <stdexcept>

namespace korva::module {

namespace {

int languageNumber(const QStringList& params)
{
    bool ok = false;
    const int number = db::params::value(params, QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace

void garanteAplicacao()
{
    if (!ui::ensureApplication())
        throw std::runtime_error(
            "O programa hospedeiro usa uma aplicação Qt sem janelas; o módulo precisa de "
            "uma QApplication.");
    CriaJanelasPendentes();
}

void sincronizaBanco(korva_db* handle)
{
    if (!DataModule_Library)
        throw std::runtime_error("DBSync: o módulo já foi liberado (LibExit).");
    garanteAplicacao();
    CriaF_Erro();
    InstalaTranslate();

    db::Database* database = DataModule_Library->Database1;
    database->close();
    database->adoptHandle(handle);
    const QString parametros = LeParametrosSessao();
    // The parameter list may only change while the component is not connected.
    database->close();
    database->setParams(db::params::splitLines(parametros));
    database->adoptHandle(handle);

    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
        languageNumber(database->params()));
}

void liberaModulo()
{
    LiberaJanelas();
    LiberaObjetosGlobais();
}

void descarregaModulo()
{
    LiberaJanelas();
    LiberaObjetosGlobais();
    // The host's application outlives the library: nothing of the library's code may stay on it.
    ui::removeKeyPreview();
    ui::releaseOwnedApplication();
}

} // namespace korva::module
