// The module library loaded as a host loads it: dlopen, the exports looked up by name.
#pragma once

#include <korva/balanco.h>

#include <string>

namespace korva::test {

class ModuleLibrary
{
public:
    explicit ModuleLibrary(const char* path);
    ~ModuleLibrary() { unload(); }
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    void unload();

    void dbSync(korva_db* handle) { m_dbSync(nullptr, handle, nullptr); }
    void openReport(bool modal) { m_open(nullptr, modal ? 1 : 0); }
    void libExit() { m_libExit(); }
    std::string lastError() { return m_lastError(); }
    // Only in the probe build.
    std::string probe(const char* what) { return m_probe ? m_probe(what) : "no probe"; }

private:
    void* m_handle = nullptr;
    KorvaDBSyncFn m_dbSync = nullptr;
    KorvaReportOpenerFn m_open = nullptr;
    KorvaLibExitFn m_libExit = nullptr;
    KorvaLastErrorFn m_lastError = nullptr;
    const char* (*m_probe)(const char*) = nullptr;
};

} // namespace korva::test
