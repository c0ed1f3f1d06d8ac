// Dispatch and the two ways to obtain an object by programmatic identifier.
#include "automation/automation.h"

#include "automation/registry.h"

namespace korva::automation {

QVariant objectVariant(ObjectPtr object)
{
    // A null pointer becomes an invalid QVariant rather than a variant holding an empty pointer;
    // holdsObject() is false for both.
    return object ? QVariant::fromValue(std::move(object)) : QVariant();
}

bool holdsObject(const QVariant& value)
{
    // Only a variant of exactly the ObjectPtr type with a non-null pointer counts; a variant of
    // another type is never converted.
    return value.metaType() == QMetaType::fromType<ObjectPtr>() && value.value<ObjectPtr>();
}

ObjectPtr objectOf(const QVariant& value, const QString& what)
{
    if (!holdsObject(value))
        throw AutomationError("'" + what.toStdString() + "' is not an object");
    return value.value<ObjectPtr>();
}

// The member name only goes into the failure message for a null Dispatch.
Object& Dispatch::target(const QString& member) const
{
    if (!m_object)
        throw AutomationError("'" + member.toStdString() + "' was called on no object");
    return *m_object;
}

Dispatch Dispatch::get(const QString& member, const QVariantList& arguments) const
{
    // A result that is not an object raises, naming the member; members that may return a plain
    // value or nothing go through value().
    return objectOf(target(member).invoke(member, arguments), member);
}

QVariant Dispatch::value(const QString& member, const QVariantList& arguments) const
{
    return target(member).invoke(member, arguments);
}

void Dispatch::put(const QString& member, const QVariantList& arguments, const QVariant& v) const
{
    target(member).setProperty(member, arguments, v);
}

// A missing provider and a provider returning null each raise; the provider's own create may also
// raise.
Dispatch createOleObject(const QString& progId)
{
    const ProviderPtr provider = Registry::instance().provider(progId);
    if (!provider)
        throw AutomationError("no automation server is installed for '" + progId.toStdString() +
                              "'");
    ObjectPtr object = provider->create(progId);
    if (!object)
        throw AutomationError("'" + progId.toStdString() + "' could not be created");
    // The ObjectPtr becomes a Dispatch through its converting constructor.
    return object;
}

Dispatch getActiveOleObject(const QString& progId)
{
    const ProviderPtr provider = Registry::instance().provider(progId);
    // A missing provider and a provider with nothing running give the same failure, as does
    // Provider::active's default of null.
    ObjectPtr object = provider ? provider->active(progId) : nullptr;
    if (!object)
        throw AutomationError("no running '" + progId.toStdString() + "' object");
    return object;
}

} // namespace korva::automation
