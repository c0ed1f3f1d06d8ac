// What the error dialog tests share: a demo database whose connection the data module adopts (as
// after DBSync), an F_Erro that also notes the blocks it sends, and a watch that acts on the next
// modal window from inside its event loop.
#pragma once

#include "datamodule_library.h"
#include "testdatabase.h"
#include "tf_erro.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

struct korva_db;

// F_Erro as the module makes it, noting every anonymous block it runs (whether or not it fails).
// Optional hooks run just before a block and just after one that succeeded.
class TF_ErroAnotado : public TF_Erro
{
public:
    QStringList blocos;
    std::function<void(const QString& bloco)> antes;
    std::function<void(const QString& bloco)> depois;

protected:
    void ExecutaBloco(const QStringList& partes) override
    {
        const QString bloco = partes.join(QString());
        blocos << bloco;
        if (antes)
            antes(bloco);
        TF_Erro::ExecutaBloco(partes);
        if (depois)
            depois(bloco);
    }
};

// Runs action once, on the first visible modal window other than except, from the event loop.
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QWidget*)> action, QWidget* except = nullptr);
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

class ErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString scalar(const QString& sql);
    TF_ErroAnotado* erro() const { return static_cast<TF_ErroAnotado*>(F_Erro); }
    // Runs a statement on "Data_Base" inside the guard that every window handler runs in.
    static void executaGuardado(const QString& sql);
    // Makes every statement on "Data_Base" fail: the component forgets the host's connection
    // and has no database to connect to by itself.
    void derrubaConexao();

    korva::test::TestDatabase m_db;
    QTemporaryDir m_dir;
    korva_db* m_host = nullptr;
    TDataModule_Library m_dm{nullptr, korva::session::DeploymentSettings(), m_dir.path()};
};

// Texts read from a PDF with pdftotext, every run of blanks and line breaks made one space.
QString textoDoPdf(const QString& pdf);
