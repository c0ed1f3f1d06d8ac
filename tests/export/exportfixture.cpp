// The export tests' shared fixture.
#include "exportfixture.h"

#include "report/itemfactory.h"
#include "report/report.h"
#include "report/rowsource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

void ExportFixture::SetUp()
{
    m_savedPath = qgetenv("PATH");
    m_host = m_db.connect();
    m_database = std::make_unique<korva::db::Database>(QStringLiteral("Data_Base"));
    m_database->adoptHandle(m_host);
    korva::test::TestDatabase::exec(
        m_host, QStringLiteral("CREATE TABLE KORVA.T_EXPORTA (CODIGO NUMBER(9), VALOR NUMBER(12,2), "
                               "NOME VARCHAR2(40), DATA DATE, CODIGO_TEXTO VARCHAR2(10))"));
    for (const char* row :
         {"1, 1234.5, 'Ana', to_date('05/03/2024', 'dd/mm/yyyy'), '00123'",
          "2, -0.25, 'Bruno', to_date('31/12/2024', 'dd/mm/yyyy'), '05/03/2024'",
          "3, NULL, 'Carla', NULL, NULL"})
        korva::test::TestDatabase::exec(
            m_host, QStringLiteral("INSERT INTO KORVA.T_EXPORTA VALUES (%1)").arg(QLatin1StringView(row)));
}

void ExportFixture::TearDown()
{
    qputenv("PATH", m_savedPath);
    m_database->close();
}

std::unique_ptr<korva::db::Query> ExportFixture::openQuery(const QString& sql)
{
    auto q = std::make_unique<korva::db::Query>(QStringLiteral("Data_Base"));
    q->setSql(sql.split(u'\n'));
    q->open();
    return q;
}

std::unique_ptr<korva::db::Query> ExportFixture::tableQuery(const QString& where)
{
    return openQuery(QStringLiteral("SELECT CODIGO, VALOR, NOME, DATA, CODIGO_TEXTO\n"
                                    "FROM KORVA.T_EXPORTA\n") +
                     where + QStringLiteral("\nORDER BY CODIGO"));
}

void ExportFixture::withOfficeSuite()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("office"));
    const QString script = path(QStringLiteral("office/soffice"));
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" +
                          QFile::encodeName(path(QStringLiteral("soffice.args"))) + ".tmp\"\nmv \"" +
                          QFile::encodeName(path(QStringLiteral("soffice.args"))) + ".tmp\" \"" +
                          QFile::encodeName(path(QStringLiteral("soffice.args"))) + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("office"))) + ':' + m_savedPath);
}

void ExportFixture::withoutOfficeSuite()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("nothing"));
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("nothing"))));
}

QStringList ExportFixture::officeArguments()
{
    const QString file = path(QStringLiteral("soffice.args"));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(file) && waited.elapsed() < 20000)
        QThread::msleep(20);
    return QString::fromUtf8(fileBytes(file)).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

SmallReport::SmallReport()
{
    using namespace korva::report;
    ReportTemplate t;
    t.name = QStringLiteral("Exporta");
    t.page.size = QSizeF(215.9, 279.4);
    t.pageHeader.height = 10;
    t.pageHeader.add(makeLabel(QStringLiteral("lbTitulo"), QString::fromUtf8("Relatório de Teste"),
                               {0, 0, 100, 6}, arial(12, true)));
    t.detail.height = 5;
    t.detail.add(makeField(QStringLiteral("fdTexto"), QStringLiteral("TEXTO"), {0, 0, 100, 5},
                           arial(8)));
    rows = std::make_unique<TableRowSource>(QStringList{QStringLiteral("TEXTO")});
    rows->append({QStringLiteral("Conta Movimento")});
    report = std::make_unique<Report>(std::move(t));
    report->setPipeline(rows.get());
}

SmallReport::~SmallReport() = default;
