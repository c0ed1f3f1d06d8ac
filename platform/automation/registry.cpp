// The provider table.
#include "automation/registry.h"

#include "automation/officesuite.h"

namespace korva::automation {

Registry& Registry::instance()
{
    // The lambda runs once, on the first call; both identifiers share one OfficeSuiteProvider
    // instance.
    static Registry registry = [] {
        Registry r;
        const auto office = std::make_shared<OfficeSuiteProvider>();
        r.setProvider(OfficeSuiteProvider::serviceManagerId(), office);
        r.setProvider(OfficeSuiteProvider::desktopId(), office);
        return r;
    }();
    return registry;
}

ProviderPtr Registry::setProvider(const QString& progId, ProviderPtr provider)
{
    // Keys are lowercased both here and in provider(), which is what makes identifier matching
    // ignore case.
    const QString key = progId.toLower();
    // The old entry is always taken out first, so a null provider leaves no entry and the replaced
    // one is still returned.
    ProviderPtr previous = m_providers.take(key);
    if (provider)
        m_providers.insert(key, std::move(provider));
    return previous;
}

ProviderPtr Registry::provider(const QString& progId) const
{
    return m_providers.value(progId.toLower());
}

// m_previous holds whatever was registered before, null when nothing was.
ScopedProvider::ScopedProvider(const QString& progId, ProviderPtr provider)
    : m_progId(progId)
    , m_previous(Registry::instance().setProvider(progId, std::move(provider)))
{
}

ScopedProvider::~ScopedProvider()
{
    // Restoring a null previous removes the entry; nested ScopedProviders for one identifier
    // restore correctly only when they end in reverse order.
    Registry::instance().setProvider(m_progId, std::move(m_previous));
}

} // namespace korva::automation
