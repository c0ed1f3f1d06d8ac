// The stand-in spreadsheet application.
#include "fakeexcel.h"

#include <QDate>

using korva::automation::AutomationError;
using korva::automation::Object;
using korva::automation::ObjectPtr;
using korva::automation::objectVariant;

namespace {

QString text(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QDate>())
        return QStringLiteral("date:") + v.toDate().toString(Qt::ISODate);
    if (v.metaType() == QMetaType::fromType<double>())
        return QStringLiteral("number:") + QString::number(v.toDouble());
    if (v.metaType() == QMetaType::fromType<ObjectPtr>())
        return QStringLiteral("<object>");
    if (!v.isValid())
        return QStringLiteral("<empty>");
    return v.toString();
}

QString argumentList(const QVariantList& args)
{
    QStringList parts;
    for (const QVariant& a : args)
        parts << text(a);
    return u'(' + parts.join(u',') + u')';
}

class FakeObject : public Object
{
public:
    FakeObject(std::shared_ptr<FakeExcelState> state, QString kind, int column = 0)
        : m_state(std::move(state)), m_kind(std::move(kind)), m_column(column)
    {
    }

    QVariant invoke(const QString& member, const QVariantList& args) override
    {
        m_state->calls << m_kind + u'.' + member + argumentList(args);
        if (member == m_state->failOn)
            throw AutomationError("failing on purpose: " + member.toStdString());
        const auto make = [&](const QString& kind, int column = 0) {
            return objectVariant(std::make_shared<FakeObject>(m_state, kind, column));
        };
        const QString m = member.toLower();
        if (m_kind == u"Application" && m == u"workbooks")
            return args.isEmpty() ? make(QStringLiteral("Workbooks")) : make(QStringLiteral("Workbook"));
        if (m_kind == u"Application" && m == u"quit")
            return {};
        if (m_kind == u"Workbooks" && m == u"count")
            return m_state->initialWorkbooks;
        if (m_kind == u"Workbooks" && m == u"add")
            return make(QStringLiteral("Workbook"));
        if (m_kind == u"Workbooks" && m == u"open")
            return make(QStringLiteral("Workbook"));
        if (m_kind == u"Workbook" && m == u"worksheets")
            return args.isEmpty() ? make(QStringLiteral("Worksheets")) : make(QStringLiteral("Worksheet"));
        if (m_kind == u"Workbook" && m == u"saveas")
            return {};
        if (m_kind == u"Worksheets" && m == u"count")
            return 1;
        if (m_kind == u"Worksheets" && (m == u"item" || m == u"add"))
            return make(QStringLiteral("Worksheet"));
        if (m_kind == u"Worksheet" && m == u"columns")
            return make(QStringLiteral("Column"), args.value(0).toInt());
        if (m_kind == u"Column" && m == u"columnwidth")
            return m_state->width(m_column);
        throw AutomationError("the fake has no " + m_kind.toStdString() + "." + member.toStdString());
    }

    void setProperty(const QString& member, const QVariantList& args, const QVariant& value) override
    {
        m_state->calls << m_kind + u'.' + member + argumentList(args) + QStringLiteral(" = ") + text(value);
        if (member == m_state->failOn)
            throw AutomationError("failing on purpose: " + member.toStdString());
        const QString m = member.toLower();
        if (m_kind == u"Worksheet" && m == u"cells")
            m_state->cells[{args.value(0).toInt(), args.value(1).toInt()}] = value;
        else if (m_kind == u"Column" && m == u"columnwidth")
            m_state->widths[m_column] = value.toDouble();
        else if (!(m_kind == u"Application" && m == u"visible"))
            throw AutomationError("the fake cannot set " + m_kind.toStdString() + "." +
                                  member.toStdString());
    }

private:
    std::shared_ptr<FakeExcelState> m_state;
    QString m_kind;
    int m_column;
};

} // namespace

ObjectPtr FakeExcelProvider::create(const QString&)
{
    if (m_state->failCreate)
        throw AutomationError("no spreadsheet application here");
    ++m_state->created;
    m_state->calls << QStringLiteral("create Excel.Application");
    return std::make_shared<FakeObject>(m_state, QStringLiteral("Application"));
}
