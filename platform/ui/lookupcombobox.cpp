// The lookup combo box over a query's rows.
#include "ui/lookupcombobox.h"

#include "db/query.h"

namespace korva::ui {

LookupComboBox::LookupComboBox(const QString& name, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupComboBox::followQuery);
}

void LookupComboBox::setListSource(db::Query* query, const QString& keyField,
                                   const QString& listField)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_keyField = keyField;
    m_listField = listField;
    if (query) {
        connect(query, &db::Query::opened, this, &LookupComboBox::reload);
        connect(query, &db::Query::closed, this, &LookupComboBox::reload);
    }
    reload();
}

void LookupComboBox::reload()
{
    const QSignalBlocker quiet(this);
    clear();
    if (!m_query || !m_query->isActive())
        return;
    const int key = m_query->fieldIndex(m_keyField);
    const int list = m_query->fieldIndex(m_listField);
    if (key < 0 || list < 0)
        return;
    for (int row = 0; row < m_query->recordCount(); ++row)
        addItem(m_query->value(row, list).toString(), m_query->value(row, key));
    setCurrentIndex(-1);
}

QVariant LookupComboBox::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void LookupComboBox::setKeyValue(const QVariant& value)
{
    int found = -1;
    for (int i = 0; found < 0 && i < count(); ++i) {
        // Codes come back from the server as whole numbers of any width.
        if (QVariant::compare(itemData(i), value) == QPartialOrdering::Equivalent)
            found = i;
    }
    setCurrentIndex(found);
    followQuery(found);
}

void LookupComboBox::followQuery(int index)
{
    if (m_query && m_query->isActive() && index >= 0 && index < m_query->recordCount())
        m_query->setRecNo(index);
}

} // namespace korva::ui
