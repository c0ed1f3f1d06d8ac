// The module's C boundary: the exported functions, the load sequence that runs inside dlopen, and
// the cleanup when the library is unloaded. Nothing thrown inside crosses this file: every
// failure becomes the text KorvaBalancoLastError() returns.
#include <korva/balanco.h>

#include "globalobjects.h"
#include "lifecycle.h"
#include "reportopener.h"

#include "ui/guard.h"

#include <exception>
#include <string>

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string& lastError()
{
    static std::string text;
    return text;
}

template <class Work> void exportCall(Work&& work) noexcept
{
    try {
        lastError().clear();
        work();
    } catch (const korva::ui::SilentAbort&) {
        // A refused action: nothing to report.
    } catch (...) {
        try {
            lastError() = korva::ui::exceptionText(std::current_exception()).toStdString();
        } catch (...) {
            lastError() = "internal error";
        }
    }
}

__attribute__((constructor)) void loadModule()
{
    exportCall([] { korva::module::CriaObjetosGlobais(); });
}

__attribute__((destructor)) void unloadModule()
{
    exportCall([] { korva::module::descarregaModulo(); });
}

} // namespace

KORVA_EXPORT void DBSync(void* /*reserved1*/, korva_db* handle, void* /*reserved2*/)
{
    exportCall([&] { korva::module::sincronizaBanco(handle); });
}

KORVA_EXPORT void Ex_F_RBalancoPatrimonialFinanceiro(void* /*reserved*/, unsigned char modal)
{
    exportCall([&] {
        // Opened before any DBSync, the window still needs the application object.
        korva::module::garanteAplicacao();
        korva::module::AbreF_RBalancoPatrimonialFinanceiro(modal != 0);
    });
}

KORVA_EXPORT void LibExit(void)
{
    exportCall([] { korva::module::liberaModulo(); });
}

KORVA_EXPORT const char* KorvaBalancoLastError(void)
{
    return lastError().c_str();
}
