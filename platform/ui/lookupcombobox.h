// The lookup combo box: a drop-down list over the rows of a query, showing one field (the list
// field) and answering with another (the key field). Choosing an entry makes its row the query's
// current row, so code that reads the query's fields reads the chosen row.
//
//   cbxEmpresa->setListSource(Q_Empresa, u"CODIGO_EMPRESA"_s, u"RAZAO_SOCIAL"_s);
//   Q_Empresa->open();                 // the list follows the query's opening and closing
//   cbxEmpresa->setKeyValue(EmpresaAtual());
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace korva::db {
class Query;
}

namespace korva::ui {

class LookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LookupComboBox(const QString& name, QWidget* parent = nullptr);

    void setListSource(db::Query* query, const QString& keyField, const QString& listField);

    // The key of the chosen row; an invalid variant when nothing is chosen.
    QVariant keyValue() const;
    // Chooses the first row whose key equals value (numbers compared as numbers); chooses
    // nothing when no row has it.
    void setKeyValue(const QVariant& value);

private:
    void reload();
    void followQuery(int index);

    QPointer<db::Query> m_query;
    QString m_keyField;
    QString m_listField;
};

} // namespace korva::ui
