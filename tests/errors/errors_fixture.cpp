// The shared fixture of the error dialog tests.
#include "errors_fixture.h"

#include "pdfreadback.h"

#include "db/database.h"
#include "db/query.h"
#include "ui/guard.h"

#include <QApplication>
#include <QRegularExpression>

ModalWatch::ModalWatch(std::function<void(QWidget*)> action, QWidget* except)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this, action = std::move(action), except] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == except || !modal->isVisible())
            return;
        // Keys go where a person's would: to the active window's focused control.
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            return;
        }
        m_timer.stop();
        m_fired = true;
        action(modal);
    });
    m_timer.start(10);
}

void ErrorsTest::SetUp()
{
    m_host = m_db.connect();
    korva::test::TestDatabase::exec(m_host, QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    m_dm.Database1->adoptHandle(m_host);
    m_dm.SetEmpresa(1);
    F_Erro = korva::ui::Form::create<TF_ErroAnotado>();
    InstalaTranslate();
}

void ErrorsTest::TearDown()
{
    korva::ui::setExceptionHandler({});
    delete F_Erro;
    F_Erro = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ErrorsTest::scalar(const QString& sql)
{
    return korva::test::TestDatabase::exec(m_host, sql);
}

void ErrorsTest::executaGuardado(const QString& sql)
{
    korva::ui::guarded([&] {
        korva::db::Query query(QStringLiteral("Data_Base"));
        query.setSql({sql});
        query.execSql();
    });
}

void ErrorsTest::derrubaConexao()
{
    m_dm.Database1->close();
    m_dm.Database1->setParams({});
}

QString textoDoPdf(const QString& pdf)
{
    QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" ")).trimmed();
}
