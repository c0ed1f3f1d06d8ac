// The table of module-global objects and the load and release sequences over it.
//
// The search dialogs (F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report) and the error dialog (F_Erro) take their places before the data module
// when their folders provide them; creating any of them touches no database.
#include "globalobjects.h"

#include "unitsloader.h"

#include "datamodule_library.h"
#include "search/tf_pesquisaglobal5.h"
#include "tf_erro.h"

#include <QObject>

namespace korva::module {

namespace {

struct GlobalObject
{
    void (*create)();
    void (*destroy)();
};

template <class T> void destroyGlobal(T*& reference)
{
    T* object = reference;
    reference = nullptr;
    delete object;
}

const GlobalObject kGlobalObjects[] = {
    // 3: the single-choice search dialog the report window opens for its warehouse list.
    // Made on first use by the window that opens it (a widget cannot exist before the host's or
    // the module's application object does, and at load there may be none); released here.
    {[] {},
     [] { destroyGlobal(F_PesquisaGlobal5); }},
    // 5: the error dialog. A window needs the widget application; when the host has none yet,
    // DBSync makes the dialog once it has made the application.
    {[] { CriaF_Erro(); }, [] { destroyGlobal(F_Erro); }},
    // 6: the data module, last; its creation loads the localizer file.
    {[] { DataModule_Library = new TDataModule_Library(); },
     [] { destroyGlobal(DataModule_Library); }},
};

} // namespace

void CriaObjetosGlobais()
{
    initializeUnits();
    for (const GlobalObject& object : kGlobalObjects)
        object.create();
    // The short date format "dd/mm/yyyy" is the platform's fixed one (core/datetime.h).
}

void LiberaObjetosGlobais()
{
    for (const GlobalObject& object : kGlobalObjects)
        object.destroy();
    finalizeUnits();
}

} // namespace korva::module
