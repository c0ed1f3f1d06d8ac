// The foundation's tables: companies, warehouses, users and their company permissions, the
// role password hashes, error message patterns (with the messages of the module's own errors,
// which every database needs), and the session tables. Session tables are
// TEMP tables created on every connection, so each session sees only its own rows (as Oracle's
// global temporary tables): korva.korva_session, korva.clausula_in, the accounting
// inconsistencies and SESSION_ROLES. They are written in the target dialect because they carry
// engine triggers.
#include "foundation.h"

namespace korva::server::foundation {

const char* const kCreateStatements[] = {
    "CREATE TABLE KORVA.DUAL (DUMMY VARCHAR2(1))",
    "INSERT INTO KORVA.DUAL (DUMMY) VALUES ('X')",
    "CREATE TABLE KORVA.ROLE_SENHA (ROLE_NAME VARCHAR2(30) PRIMARY KEY, SENHA_HASH VARCHAR2(200) "
    "NOT NULL)",
    "CREATE TABLE KORVA.USUARIO (USUARIO VARCHAR2(30) PRIMARY KEY, NOME VARCHAR2(60) NOT NULL, "
    "ATIVO NUMBER(1) DEFAULT 1 NOT NULL)",
    "CREATE TABLE KORVA.USUARIO_EMPRESA (USUARIO VARCHAR2(30) NOT NULL, CODIGO_EMPRESA NUMBER(4) "
    "NOT NULL, "
    "PRIMARY KEY (USUARIO, CODIGO_EMPRESA))",
    "CREATE TABLE KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO NUMBER(6) PRIMARY KEY, PADRAO "
    "VARCHAR2(200) NOT NULL, "
    "MENSAGEM VARCHAR2(2000) NOT NULL)",
    // The module raises these without the database, when a typed value does not convert; {valor}
    // stands for the value the raw text quotes.
    "INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES (200, "
    "'%não é um valor inteiro válido%', 'O valor ''{valor}'' não é um número inteiro.' || "
    "chr(10) || 'Informe somente algarismos, sem letras, pontos ou vírgulas; numa lista, um "
    "número por linha.')",
    "INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES (210, "
    "'%is not a valid integer value%', 'O valor ''{valor}'' não é um número inteiro.' || "
    "chr(10) || 'Informe somente algarismos, sem letras, pontos ou vírgulas; numa lista, um "
    "número por linha.')",
    "INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES (220, "
    "'%is not a valid floating point value%', 'O valor ''{valor}'' não é um número.' || "
    "chr(10) || 'Informe algarismos com a vírgula antes dos decimais, como em 1234,56.')",
    "INSERT INTO KORVA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES (230, "
    "'%is not a valid date%', 'O valor ''{valor}'' não é uma data válida.' || chr(10) || "
    "'Informe dia, mês e ano no formato dd/mm/aaaa, como em 31/12/2025.')",
    "CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL "
    "VARCHAR2(60) NOT NULL, "
    "LOGOTIPO BLOB)",
    "CREATE TABLE KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO NUMBER(6) PRIMARY KEY, NOME "
    "VARCHAR2(60) NOT NULL, "
    "CODIGO_EMPRESA NUMBER(4) NOT NULL, ATIVO NUMBER(1) DEFAULT 1 NOT NULL)",
    "CREATE INDEX KORVA_MAT.ALMOXARIFADO_EMPRESA ON KORVA_MAT.ALMOXARIFADO (CODIGO_EMPRESA)",
};

const char* const kSessionStatements[] = {
    "CREATE TEMP TABLE KORVA__KORVA_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE "
    "NUMBER, "
    "D_VALUE DATE)",
    "CREATE TEMP TABLE KORVA__CLAUSULA_IN (CHAVE NUMBER NOT NULL, NUMERO NUMBER, DATA DATE, "
    "CARACTER VARCHAR2(4000))",
    "CREATE INDEX temp.KORVA__CLAUSULA_IN_CHAVE ON KORVA__CLAUSULA_IN (CHAVE, NUMERO)",
    // Values arrive as text in the session's national format ("1,5", "15/12/2026"), as
    // Oracle converts them on insert into NUMBER and DATE columns.
    "CREATE TEMP TRIGGER KORVA__CLAUSULA_IN_TIPOS AFTER INSERT ON KORVA__CLAUSULA_IN "
    "WHEN typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text' BEGIN "
    "UPDATE KORVA__CLAUSULA_IN SET NUMERO = KORVA_NLS_NUMBER(NUMERO), DATA = KORVA_NLS_DATE(DATA) "
    "WHERE rowid = NEW.rowid; END",
    "CREATE TEMP TABLE KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(4), DATA "
    "DATE, "
    "CHAVE VARCHAR2(60), ESPECIE VARCHAR2(10), DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO "
    "VARCHAR2(4000))",
    "CREATE TEMP TABLE KORVA_FIS__INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA NUMBER(4), DATA DATE, "
    "CHAVE VARCHAR2(60), ESPECIE VARCHAR2(10), DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO "
    "VARCHAR2(4000))",
    "CREATE TEMP TABLE SESSION_ROLES (ROLE VARCHAR2(30))",
};

// The same tables on PostgreSQL, where the connection converts a text bound for a number or a
// date by the session's national settings.
const char* const kPgSessionStatements[] = {
    "CREATE TEMP TABLE korva__korva_session (name varchar(100), c_value varchar(4000), n_value "
    "numeric, d_value timestamp(0))",
    "CREATE TEMP TABLE korva__clausula_in (chave numeric NOT NULL, numero numeric, data "
    "timestamp(0), caracter varchar(4000))",
    "CREATE INDEX korva__clausula_in_chave ON pg_temp.korva__clausula_in (chave, numero)",
    "CREATE TEMP TABLE korva_fis__inconsistencia_contabilizacao (codigo_empresa numeric(4), data "
    "timestamp(0), chave varchar(60), especie varchar(10), documento varchar(30), descricao_erro "
    "varchar(4000))",
    "CREATE TEMP TABLE korva_fis__inconsistencia_pendente (codigo_empresa numeric(4), data "
    "timestamp(0), chave varchar(60), especie varchar(10), documento varchar(30), descricao_erro "
    "varchar(4000))",
    "CREATE TEMP TABLE session_roles (role varchar(30))",
};

} // namespace korva::server::foundation
