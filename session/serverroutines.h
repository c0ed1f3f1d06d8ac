// The server helper routines every window of the module shares: company name and logo, the
// connected user, the session's current company, the server clock, the IN-list staging table, and
// the check of a date range typed by the user.
//
// Each routine that touches the database runs one short-lived query on the alias "Data_Base" and
// lets server errors through (as korva::db::DatabaseError), except LogotipoEmpresa, which never
// raises.
#pragma once

#include "core/datetime.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

// The company's name with a..z upper-cased (nothing else changes); "<Todas>" for a code of 0 or
// less; empty text when there is no such company.
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo, or null when it has none or anything fails.
std::unique_ptr<QImage> LogotipoEmpresa();
QString UsuarioAtual();
// The session's current company code, as a variant holding an int.
QVariant EmpresaAtual();
korva::DateTime DataServidor();

// IN-list staging in KORVA.CLAUSULA_IN: clear one key, add one value to it. Accepted value kinds:
// short, int, float, double, unsigned char (NUMERO); QDate, QDateTime (DATA); QString,
// QByteArray (CARACTER). Any other kind raises "Tipo de dado inválido!" before anything is sent.
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);

// True when both dates are given and fim >= inicio. Otherwise shows one warning and moves the
// focus to the control concerned (either may be null) and returns false.
bool ValidaPeriodo(QWidget* controleInicio, QWidget* controleFim, korva::DateTime inicio,
                   korva::DateTime fim);
