// dlopen of the module library and lookup of its exports.
#include "modulelibrary.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace korva::test {

ModuleLibrary::ModuleLibrary(const char* path)
{
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        ADD_FAILURE() << dlerror();
        return;
    }
    m_dbSync = reinterpret_cast<KorvaDBSyncFn>(dlsym(m_handle, "DBSync"));
    m_open = reinterpret_cast<KorvaReportOpenerFn>(
        dlsym(m_handle, "Ex_F_RBalancoPatrimonialFinanceiro"));
    m_libExit = reinterpret_cast<KorvaLibExitFn>(dlsym(m_handle, "LibExit"));
    m_lastError = reinterpret_cast<KorvaLastErrorFn>(dlsym(m_handle, "KorvaBalancoLastError"));
    m_probe = reinterpret_cast<const char* (*)(const char*)>(dlsym(m_handle, "KorvaBalancoProbe"));
    EXPECT_TRUE(m_dbSync && m_open && m_libExit && m_lastError);
}

void ModuleLibrary::unload()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

} // namespace korva::test
