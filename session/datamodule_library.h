// The module's data module: the database component every query runs through (alias "Data_Base"),
// the language dispatcher translated windows follow, and the localizer of the toolkit's own texts.
// It also owns the company-context protocol with the server (KORVA.PKG_KORVA.SET_EMPRESA).
//
// Created once at load as DataModule_Library; Database1 then holds the stored parameter list from
// the deployment settings and connects by itself only if a query needs it before DBSync adopts the
// host's connection. Only when it connects by itself does Database1AfterConnect run.
#pragma once

#include "deploymentsettings.h"

#include <QObject>
#include <QString>

#include <memory>

namespace korva::db {
class Database;
}
namespace korva::i18n {
class LanguageDispatcher;
class Localizer;
} // namespace korva::i18n

class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // localizerDir is where DataModuleCreate looks for "traducaodevexpress.ini": the host
    // executable's folder unless given.
    explicit TDataModule_Library(QObject* parent = nullptr,
                                 const korva::session::DeploymentSettings& settings =
                                     korva::session::DeploymentSettings::load(),
                                 const QString& localizerDir = QString());
    ~TDataModule_Library() override;

    korva::i18n::LanguageDispatcher* siLangDispatcher_Main;
    korva::db::Database* Database1;
    std::unique_ptr<korva::i18n::Localizer> cxLocalizer;

    void DataModuleCreate(QObject* Sender);
    void Database1AfterConnect(korva::db::Database& Sender);
    // Makes codigo_empresa the current company of the server session.
    void SetEmpresa(double codigo_empresa);

    // The stored parameter list of Database1 for these settings.
    static QStringList storedParams(const korva::session::DeploymentSettings& settings);
    // "DEFAULT COMPANY" read with the locale's decimal separator; 1 when absent or not a number.
    static double defaultCompany(const QStringList& params);

private:
    QString m_rolePassword;
    QString m_localizerDir;
};

extern TDataModule_Library* DataModule_Library;
