// The table of module-global objects and the load and release sequences over it.
//
// The search dialogs (F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report) and the error dialog (F_Erro) take their places before the data module.
// They are windows: made at load when the host already runs a widget application, otherwise as
// soon as the module makes one (DBSync, a report opening). Creating them touches no database.
#include "globalobjects.h"

#include "unitsloader.h"

#include "datamodule_library.h"
#include "search/tf_pesquisaglobal.h"
#include "search/tf_pesquisaglobal2.h"
#include "search/tf_pesquisaglobal5.h"
#include "search/tf_pesquisaglobal5report.h"
#include "ui/form.h"
#include "ui/keypreview.h"
#include "tf_erro.h"

#include <QApplication>
#include <QObject>

namespace korva::module {

namespace {

struct GlobalObject
{
    void (*create)();
    void (*destroy)();
    bool isWindow = false; // needs the widget application, which a host may make after the load
};

bool g_loaded = false;
bool g_windowsMade = false;

bool widgetsAvailable()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

template <class T> void destroyGlobal(T*& reference)
{
    T* object = reference;
    reference = nullptr;
    delete object;
}

// A window outliving the host's application (unloaded without LibExit, after the host ended its
// application) cannot be destroyed any more; the reference is still cleared.
template <class T> void destroyWindow(T*& reference)
{
    T* window = reference;
    reference = nullptr;
    if (QCoreApplication::instance())
        delete window;
}

const GlobalObject kGlobalObjects[] = {
    // 1: the oldest single-choice search dialog; created and freed only.
    {[] { F_PesquisaGlobal = korva::ui::Form::create<TF_PesquisaGlobal>(); },
     [] { destroyWindow(F_PesquisaGlobal); }, true},
    // 2: the older single-choice search dialog; created and freed only.
    {[] { F_PesquisaGlobal2 = korva::ui::Form::create<TF_PesquisaGlobal2>(); },
     [] { destroyWindow(F_PesquisaGlobal2); }, true},
    // 3: the single-choice search dialog the report window opens for its warehouse list.
    {[] { F_PesquisaGlobal5 = korva::ui::Form::create<TF_PesquisaGlobal5>(); },
     [] { destroyWindow(F_PesquisaGlobal5); }, true},
    // 4: the multiple-choice search dialog, for callers that fill its parameter record.
    {[] { F_PesquisaGlobal5Report = korva::ui::Form::create<TF_PesquisaGlobal5Report>(); },
     [] { destroyWindow(F_PesquisaGlobal5Report); }, true},
    // 5: the error dialog, which Translate shows.
    {[] { CriaF_Erro(); }, [] { destroyWindow(F_Erro); }, true},
    // 6: the data module, last; its creation loads the localizer file.
    {[] { DataModule_Library = new TDataModule_Library(); },
     [] { destroyGlobal(DataModule_Library); }},
};

} // namespace

void CriaObjetosGlobais()
{
    initializeUnits();
    g_loaded = true;
    g_windowsMade = widgetsAvailable();
    for (const GlobalObject& object : kGlobalObjects)
        if (g_windowsMade || !object.isWindow)
            object.create();
    // The short date format "dd/mm/yyyy" is the platform's fixed one (core/datetime.h).
}

void CriaJanelasPendentes()
{
    if (!g_loaded || g_windowsMade || !widgetsAvailable())
        return;
    g_windowsMade = true;
    for (const GlobalObject& object : kGlobalObjects)
        if (object.isWindow)
            object.create();
}

void LiberaObjetosGlobais()
{
    g_loaded = false;
    g_windowsMade = false;
    for (const GlobalObject& object : kGlobalObjects)
        object.destroy();
    // The windows' key preview filter sits on the host's application; its code leaves with us.
    korva::ui::removeKeyPreview();
    finalizeUnits();
}

} // namespace korva::module
