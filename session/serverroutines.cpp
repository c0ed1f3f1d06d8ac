// The server helper routines: one short statement each on the alias "Data_Base".
#include "serverroutines.h"
#include "databasealias.h"

#include "db/query.h"
#include "ui/messages.h"

#include <QLocale>
#include <QWidget>

#include <cmath>
#include <stdexcept>

namespace {

// Functions, not namespace-scope QStrings: the load sequence may run before dynamic initialisers.
QString alias()
{
    return korva::session::aliasDataBase();
}

// Only a..z: the server's names keep their accented letters as written.
QString upperAscii(QString text)
{
    // Shifts only a..z down by 32. For example, "ação ltda" becomes "AçãO LTDA", with the accented
    // letters left as written.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}

// Pairs the column-list fragment that completes "( CHAVE , " in InsereClausulaIn with the text
// bound to :DADOS.
struct StagedValue
{
    QString column; // line 2 of the insert
    QString text;   // what :DADOS carries
};

// Uses the default locale with up to 15 significant digits and no group separator. Under pt_BR,
// 1234.5 becomes "1234,5".
QString floatText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// korva::DateTime is a day number, so any fraction means a time of day and selects the "dd/mm/yyyy
// hh:nn:ss" form. A whole day gets the date-only form.
QString dateText(const QDateTime& value)
{
    const korva::DateTime dt = korva::fromQDateTime(value);
    if (dt != std::floor(dt))
        return korva::formatDateTime(dt, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    return korva::formatDate(dt);
}

StagedValue stagedValue(const QVariant& valor)
{
    // Only the listed type ids are accepted. A qlonglong or a bool, for example, falls to the
    // default branch and throws std::runtime_error, not DatabaseError.
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return {QStringLiteral("NUMERO ) "), QString::number(valor.toInt())};
    case QMetaType::Float:
    case QMetaType::Double:
        return {QStringLiteral("NUMERO ) "), floatText(valor.toDouble())};
    case QMetaType::QDate:
        // A QDate is staged as a date at midnight.
        return {QStringLiteral("DATA )"), dateText(QDateTime(valor.toDate(), QTime(0, 0)))};
    case QMetaType::QDateTime:
        return {QStringLiteral("DATA )"), dateText(valor.toDateTime())};
    case QMetaType::QString:
        return {QStringLiteral("CARACTER ) "), valor.toString()};
    case QMetaType::QByteArray:
        // The bytes are decoded as UTF-8 before binding.
        return {QStringLiteral("CARACTER ) "), QString::fromUtf8(valor.toByteArray())};
    default:
        throw std::runtime_error("Tipo de dado inválido!");
    }
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // A code of 0 or less answers "<Todas>" without touching the database.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    korva::db::Query query(alias());
    query.setSql({QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.open();
    return upperAscii(query.fieldByName(QStringLiteral("NOME")).asString());
}

// Reads the current company from the server session, so the answer follows the last SET_EMPRESA.
// The catch-all turns any exception into a null result.
std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        korva::db::Query query(alias());
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA")});
        query.open();
        const korva::db::Field logo = query.fieldByName(QStringLiteral("LOGOTIPO"));
        // No company row or a NULL logo gives null, and so do bytes that QImage cannot decode.
        if (query.isEmpty() || logo.isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(logo.asBlob()))
            return nullptr;
        return image;
    } catch (...) {
        return nullptr;
    }
}

QString UsuarioAtual()
{
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("select user \"USER\" from dual")});
    query.open();
    return query.fieldByName(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual()
{
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")});
    query.open();
    // The server's number is truncated to int by asInteger and the cast.
    return QVariant(static_cast<int>(query.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

korva::DateTime DataServidor()
{
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query.open();
    const korva::DateTime now = query.fieldByName(QStringLiteral("Data")).asDateTime();
    query.close();
    return now;
}

void LimpaClausulaIn(int chave)
{
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSql();
}

void InsereClausulaIn(int chave, const QVariant& valor)
{
    // Built before the query exists, so a value of the wrong kind throws before anything is sent.
    const StagedValue staged = stagedValue(valor);
    korva::db::Query query(alias());
    query.setSql({QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "), staged.column,
                  QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.paramByName(QStringLiteral("DADOS")).setAsString(staged.text);
    query.execSql();
}

bool ValidaPeriodo(QWidget* controleInicio, QWidget* controleFim, korva::DateTime inicio,
                   korva::DateTime fim)
{
    // Shows the warning, moves the focus when a control is given, and returns false, so each
    // failing check can return its result directly.
    const auto warn = [](const QString& text, QWidget* focus) {
        korva::ui::showMessage(text, QString(), korva::ui::MessageIcon::Warning,
                               korva::ui::MessageButton::Ok);
        if (focus)
            focus->setFocus();
        return false;
    };
    // A day number of 0 or less counts as not given. The start date is checked first, then the end
    // date, then the range.
    if (inicio <= 0)
        return warn(QStringLiteral("ATENÇÃO: É necessário informar a data inicial."),
                    controleInicio);
    if (fim <= 0)
        return warn(QStringLiteral("ATENÇÃO: É necessário informar a data final."), controleFim);
    // Equal dates pass. With inicio 45700 and fim 45690, the range check fails and the focus goes
    // to the start control.
    if (fim >= inicio)
        return true;
    return warn(QStringLiteral("ATENÇÃO: A data final deve ser maior ou igual a data inicial."),
                controleInicio);
}
