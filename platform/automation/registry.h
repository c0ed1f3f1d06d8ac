// The providers of automation objects, one per programmatic identifier (matched without case).
// The process starts with the office suite provider (officesuite.h) for its two identifiers;
// nothing serves "Excel.Application" here, so creating it fails as on a machine without it.
// Tests put their own provider in place for as long as a ScopedProvider lives.
#pragma once

#include "automation/automation.h"

#include <QHash>
#include <QString>

#include <memory>

namespace korva::automation {

class Provider
{
public:
    virtual ~Provider() = default;
    // A new object; raises AutomationError when it cannot be made.
    virtual ObjectPtr create(const QString& progId) = 0;
    // The running object, or null when none is running.
    virtual ObjectPtr active(const QString& progId) { return nullptr; }
};

using ProviderPtr = std::shared_ptr<Provider>;

class Registry
{
public:
    // The process's registry, with the built-in providers.
    static Registry& instance();

    // Puts provider in place for progId (null removes it) and returns the one it replaces.
    ProviderPtr setProvider(const QString& progId, ProviderPtr provider);
    ProviderPtr provider(const QString& progId) const;

private:
    QHash<QString, ProviderPtr> m_providers;
};

class ScopedProvider
{
public:
    ScopedProvider(const QString& progId, ProviderPtr provider);
    ~ScopedProvider();
    ScopedProvider(const ScopedProvider&) = delete;
    ScopedProvider& operator=(const ScopedProvider&) = delete;

private:
    QString m_progId;
    ProviderPtr m_previous;
};

} // namespace korva::automation
