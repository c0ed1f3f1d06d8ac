// What the export tests share: an embedded database with a small typed table served as
// "Data_Base", a temporary folder, every message box answered and recorded, and a PATH that
// either holds a stand-in `soffice` (a script that writes its arguments to a file) or none.
#pragma once

#include "testdatabase.h"

#include "db/database.h"
#include "db/query.h"
#include "ui/messages.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The table T_EXPORTA: CODIGO NUMBER(9), VALOR NUMBER(12,2), NOME VARCHAR2(40), DATA DATE,
    // CODIGO_TEXTO VARCHAR2(10); three rows, the third with nulls.
    std::unique_ptr<korva::db::Query> openQuery(const QString& sql);
    std::unique_ptr<korva::db::Query> tableQuery(const QString& where = {});

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // PATH holds only a folder with the stand-in office program, or only an empty folder.
    void withOfficeSuite();
    void withoutOfficeSuite();
    // The arguments the stand-in received, one a line; waits a little for the detached program.
    QStringList officeArguments();

    korva::ui::ScopedMessageResponder m_messages{korva::ui::MessageButton::No};

private:
    korva::test::TestDatabase m_db{0};
    korva_db* m_host = nullptr;
    std::unique_ptr<korva::db::Database> m_database;
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

namespace korva::report {
class Report;
class TableRowSource;
}

// A one-band report over one text column, "Conta Movimento" its only line, for the PDF exports.
struct SmallReport
{
    SmallReport();
    ~SmallReport();
    std::unique_ptr<korva::report::TableRowSource> rows;
    std::unique_ptr<korva::report::Report> report;
};
