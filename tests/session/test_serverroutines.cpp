// The server helper routines against the embedded server, run on the host's adopted connection.
#include "datamodule_library.h"
#include "serverroutines.h"
#include "testdatabase.h"

#include "db/database.h"
#include "db/databaseerror.h"
#include "db/query.h"
#include "ui/messages.h"

#include <korva/dbi.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using korva::test::TestDatabase;

namespace {

// SetUp opens a host connection, sets its NLS parameters and hands it to the module through
// adoptHandle, so the routines run in the host's session.
class ServerRoutines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host = m_db.connect();
        TestDatabase::exec(m_host, QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
        m_dm.Database1->adoptHandle(m_host);
    }
    // Runs directly on the host handle, without going through the module, to check what the
    // routines wrote.
    QString scalar(const QString& sql) { return TestDatabase::exec(m_host, sql); }

    TestDatabase m_db;
    QTemporaryDir m_dir;
    korva_db* m_host = nullptr;
    // This member is declared after m_dir because its initializer reads m_dir.path(). The default
    // settings hold no role password, so the module works only through the adopted handle.
    TDataModule_Library m_dm{nullptr, korva::session::DeploymentSettings(), m_dir.path()};
};

TEST_F(ServerRoutines, NomeEmpresaUpperCasesOnlyAsciiLetters)
{
    scalar(QStringLiteral(
        "update KORVA_FIS.EMPRESA set RAZAO_SOCIAL = 'Comércio de Peças São João ltda. 2' "
        "where CODIGO_EMPRESA = 2"));
    // Only ASCII letters are upper-cased, so é, ç and ã stay lower case. Zero and negative codes
    // give "<Todas>", and an unknown company gives an empty string.
    EXPECT_EQ(NomeEmpresa(2), QStringLiteral("COMéRCIO DE PEçAS SãO JOãO LTDA. 2"));
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(999), QString());
}

TEST_F(ServerRoutines, SessionValuesComeFromTheHostsSession)
{
    m_dm.SetEmpresa(2);
    const QVariant empresa = EmpresaAtual();
    // The company must come back as an Int, not just compare equal.
    EXPECT_EQ(empresa.typeId(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 2);
    EXPECT_EQ(UsuarioAtual(), QStringLiteral("KORVA"));
    // fromQDateTime counts in days, so 1.0/24 lets the server clock differ from the local clock by
    // up to one hour.
    EXPECT_NEAR(DataServidor(), korva::fromQDateTime(QDateTime::currentDateTime()), 1.0 / 24);
}

TEST_F(ServerRoutines, LogotipoEmpresaReturnsTheCurrentCompanysLogoOrNothing)
{
    // Every message request is recorded here, so the empty list at the end shows that no failure
    // path asked to show a message.
    korva::ui::ScopedMessageResponder answers; // it never shows anything
    m_dm.SetEmpresa(1);
    const std::unique_ptr<QImage> logo = LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->isNull());

    m_dm.SetEmpresa(2); // no logo
    EXPECT_FALSE(LogotipoEmpresa());

    korva::db::Query q(QStringLiteral("Data_Base"));
    q.setSql(
        {QStringLiteral("update KORVA_FIS.EMPRESA set LOGOTIPO = :l where CODIGO_EMPRESA = 2")});
    // Stores bytes that are no image as company 2's logo, to check that bad data is skipped
    // quietly.
    q.paramByName(QStringLiteral("l")).setAsBlob(QByteArray("not a picture"));
    q.execSql();
    EXPECT_FALSE(LogotipoEmpresa()); // data that is no bitmap: nothing, no error

    m_dm.Database1->close(); // no connection and none it may open: still nothing, no error
    // With the connection closed, the routine still returns nothing rather than raising an error.
    EXPECT_FALSE(LogotipoEmpresa());
    EXPECT_TRUE(answers.requests().empty());
}

TEST_F(ServerRoutines, InsereClausulaInFillsTheColumnOfTheValuesKind)
{
    struct Case
    {
        const char* name;
        QVariant value;
        const char* column;
        QString expected; // the column read back as text by the server
    } cases[] = {
        {"short", QVariant::fromValue<short>(-12), "NUMERO", QStringLiteral("-12")},
        {"int", QVariant(123456), "NUMERO", QStringLiteral("123456")},
        {"unsigned char", QVariant::fromValue<uchar>(200), "NUMERO", QStringLiteral("200")},
        {"double", QVariant(2.25), "NUMERO", QStringLiteral("2.25")},
        {"float", QVariant::fromValue<float>(0.5f), "NUMERO", QStringLiteral("0.5")},
        {"date", QVariant(QDate(2024, 3, 1)), "DATA", QStringLiteral("01/03/2024 00:00:00")},
        {"date and time", QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10))), "DATA",
         QStringLiteral("01/03/2024 13:45:10")},
        {"text", QVariant(QStringLiteral("Açúcar")), "CARACTER", QStringLiteral("Açúcar")},
        {"8-bit text", QVariant(QByteArray("abc")), "CARACTER", QStringLiteral("abc")},
    };
    // Each case gets its own key from 101 upward, so the read sees only its own row. The value's
    // kind chooses the column, and the other two columns must stay null.
    int chave = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++chave;
        InsereClausulaIn(chave, c.value);
        korva::db::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("select NUMERO, to_char(DATA,'dd/mm/yyyy hh24:mi:ss') DATA, "
                                 "CARACTER from KORVA.CLAUSULA_IN where CHAVE = :c")});
        q.paramByName(QStringLiteral("c")).setAsInteger(chave);
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        for (const char* column : {"NUMERO", "DATA", "CARACTER"}) {
            const korva::db::Field f = q.fieldByName(QString::fromUtf8(column));
            if (qstrcmp(column, c.column) == 0) {
                // Non-text fields are compared as numbers printed with up to 15 significant
                // digits: -12 prints as "-12" and 2.25 as "2.25", so whole and fractional values
                // both match the expected text.
                const QString text = f.dataType() == korva::db::FieldType::Text
                                         ? f.asString()
                                         : QString::number(f.asFloat(), 'g', 15);
                EXPECT_EQ(text, c.expected);
            } else {
                EXPECT_TRUE(f.isNull()) << column;
            }
        }
    }
}

TEST_F(ServerRoutines, InsereClausulaInRefusesOtherKindsAndSendsNothing)
{
    // The count of 1 checked afterwards shows that no refused value inserted a row or cleared this
    // earlier one.
    InsereClausulaIn(5, QVariant(1)); // staged before: stays
    const QVariant refused[] = {
        QVariant(),
        QVariant::fromValue(nullptr),
        QVariant(true),
        QVariant::fromValue<qint8>(1),
        QVariant::fromValue<ushort>(1),
        QVariant::fromValue<uint>(1),
        QVariant::fromValue<qlonglong>(1),
        QVariant::fromValue<qulonglong>(1),
        QVariant(QVariantList{1, 2}),
    };
    for (const QVariant& value : refused) {
        try {
            InsereClausulaIn(5, value);
            ADD_FAILURE() << "accepted " << value.typeName();
        } catch (const std::exception& e) {
            // Every refused kind raises the same message: null, bool, qint8, ushort, uint, both
            // 64-bit integers and lists.
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 5")),
              QStringLiteral("1"));
}

TEST_F(ServerRoutines, LimpaClausulaInClearsOnlyItsKey)
{
    // Clearing a key that has no rows raises no error.
    LimpaClausulaIn(42); // no rows: fine
    InsereClausulaIn(1, QVariant(4));
    InsereClausulaIn(1, QVariant(8));
    InsereClausulaIn(2, QVariant(8));
    LimpaClausulaIn(1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 1")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KORVA.CLAUSULA_IN where CHAVE = 2")),
              QStringLiteral("1"));
    // Staged values are what an IN clause of the same session reads back.
    InsereClausulaIn(1, QVariant(4));
    InsereClausulaIn(1, QVariant(8));
    // The IN list holds 4 and 8, and the expected count of 2 relies on the demo data having
    // warehouses with both codes.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select count(*) from KORVA_MAT.ALMOXARIFADO where CODIGO_ALMOXARIFADO in "
                  "(select numero from korva.clausula_in c where c.chave = 1)")),
              QStringLiteral("2"));
}

TEST(ValidaPeriodo, MessagesResultAndFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* inicio = new QLineEdit(&window);
    auto* fim = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(inicio);
    layout->addWidget(fim);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // The focus checks need an active window, because only then does focusWidget follow setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // In these cases zero and negative dates count as missing, and the start is checked first. The
    // failing date's control gets the focus, and success leaves the focus where it was.
    const double day = korva::fromQDate(QDate(2024, 5, 10));
    const QString first = QStringLiteral("ATENÇÃO: É necessário informar a data inicial.");
    const QString second = QStringLiteral("ATENÇÃO: É necessário informar a data final.");
    const QString third =
        QStringLiteral("ATENÇÃO: A data final deve ser maior ou igual a data inicial.");
    struct Case
    {
        const char* name;
        double inicio, fim;
        bool expected;
        QString message;
        QWidget* focus;
    } cases[] = {
        {"equal", day, day, true, QString(), other},
        {"later end", day, day + 0.5, true, QString(), other},
        {"end earlier in the day", day + 0.5, day + 0.25, false, third, inicio},
        {"end one day before", day, day - 1, false, third, inicio},
        {"both empty", 0, -700000, false, first, inicio},
        {"no start", -1, day, false, first, inicio},
        {"no end", day, 0, false, second, fim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus is put back on the third field before each case, so a passing case can show that
        // it moved nothing.
        other->setFocus();
        korva::ui::ScopedMessageResponder answers;
        EXPECT_EQ(ValidaPeriodo(inicio, fim, c.inicio, c.fim), c.expected);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(answers.requests().empty());
        } else {
            ASSERT_EQ(answers.requests().size(), 1u);
            EXPECT_EQ(answers.requests()[0].text, c.message);
            EXPECT_EQ(answers.requests()[0].icon, korva::ui::MessageIcon::Warning);
            EXPECT_EQ(answers.requests()[0].buttons,
                      korva::ui::MessageButtons(korva::ui::MessageButton::Ok));
        }
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }

    // Without controls the messages still come.
    korva::ui::ScopedMessageResponder answers;
    // With null controls the warning is still requested and no focus moves; only this failing call
    // adds a request.
    EXPECT_FALSE(ValidaPeriodo(nullptr, nullptr, day, 0));
    EXPECT_TRUE(ValidaPeriodo(nullptr, nullptr, day, day));
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].text, second);
}

} // namespace
