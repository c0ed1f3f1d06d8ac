// Late-bound objects, as an automation client sees them: members are reached by name at run time
// with variant arguments, and any member may fail. A value that is itself an object travels in a
// QVariant holding an ObjectPtr; Dispatch is the handle that makes chains of calls read simply:
//
//   Dispatch app = createOleObject(u"Excel.Application"_s);
//   Dispatch book = app.get(u"Workbooks"_s).get(u"Add"_s, {-4167});
//   book.get(u"WorkSheets"_s, {1}).put(u"Cells"_s, {1, 1}, u"CODIGO"_s);
//   app.call(u"Quit"_s);
//
// Every failure is an AutomationError naming the member or identifier.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>

namespace korva::automation {

class AutomationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One late-bound object. Member names are matched as the object chooses (automation servers
// usually ignore case).
class Object
{
public:
    virtual ~Object() = default;
    // Calls a method or reads a property; an indexed property takes its index as arguments.
    virtual QVariant invoke(const QString& member, const QVariantList& arguments) = 0;
    // Writes a property; an indexed property takes its index as arguments.
    virtual void setProperty(const QString& member, const QVariantList& arguments,
                             const QVariant& value) = 0;
};

using ObjectPtr = std::shared_ptr<Object>;

// A variant holding an object, and back; objectOf() raises when the variant holds no object.
QVariant objectVariant(ObjectPtr object);
ObjectPtr objectOf(const QVariant& value, const QString& what);
bool holdsObject(const QVariant& value);

class Dispatch
{
public:
    Dispatch() = default;
    Dispatch(ObjectPtr object) : m_object(std::move(object)) {}

    bool isNull() const { return !m_object; }
    ObjectPtr object() const { return m_object; }
    QVariant variant() const { return objectVariant(m_object); }

    // A member whose result is an object.
    Dispatch get(const QString& member, const QVariantList& arguments = {}) const;
    // A member whose result is a plain value (or nothing).
    QVariant value(const QString& member, const QVariantList& arguments = {}) const;
    QVariant call(const QString& member, const QVariantList& arguments = {}) const
    {
        return value(member, arguments);
    }
    void put(const QString& member, const QVariant& v) const { put(member, {}, v); }
    void put(const QString& member, const QVariantList& arguments, const QVariant& v) const;

private:
    Object& target(const QString& member) const;

    ObjectPtr m_object;
};

// The object the provider of progId creates; raises when no provider serves progId or it fails.
Dispatch createOleObject(const QString& progId);
// The running object of progId; raises when none is running.
Dispatch getActiveOleObject(const QString& progId);

} // namespace korva::automation

Q_DECLARE_METATYPE(korva::automation::ObjectPtr)
