// The balance sheet window on a fresh demo database: the connection adopted by "Data_Base" as
// DBSync leaves it, the message service answered, errors of handlers caught, the local clock
// pinned, and helpers that wait for a modal window and drive the controls.
#pragma once

#include "tf_rbalancopatrimonialfinanceiro.h"
#include "testdatabase.h"

#include "db/database.h"
#include "ui/guard.h"
#include "ui/messages.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace korva::test {

class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects as user with company as the session's current company, then makes the window
    // (FormCreate run) with the local clock at localNow.
    void open(const char* user = "KORVA", int company = 1,
              const QDateTime& localNow = QDateTime(QDate(2025, 7, 15), QTime(10, 0)));
    // Shows the window without blocking, as the non-modal export does, and waits for it.
    void show();

    QString exec(const QString& sql) { return TestDatabase::exec(m_host, sql); }
    // The numbers staged under key 1, in ascending order.
    QList<int> staged();

    void typeDate(QWidget* edit, const QString& digits);
    void typeMemo(const QString& text);
    void click(QWidget* button);

    // Runs action on the next modal window that is not the balance sheet window, once it is up;
    // the action must close it.
    void whenModal(std::function<void(QWidget* modal)> action);

    QStringList messageTexts() const;

    TestDatabase m_db;
    korva_db* m_host = nullptr;
    std::unique_ptr<db::Database> m_database;
    ui::ScopedMessageResponder m_messages;
    QStringList m_errors;
    std::unique_ptr<ui::ScopedExceptionHandler> m_errorHandler;
    QPointer<balance_sheet::TF_RBalancoPatrimonialFinanceiro> w;
};

} // namespace korva::test
