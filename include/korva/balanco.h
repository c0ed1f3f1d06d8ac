/*
 * The balance sheet report module (libkorva_balanco.so) as a host sees it.
 *
 * Calling order: load the library (its load sequence runs inside dlopen and touches no database),
 * write the session parameter rows, call DBSync with the connection's handle, call the report
 * opener as often as wanted, call LibExit, unload. All calls come from the thread that loaded the
 * library, the host's user-interface thread.
 *
 * Session parameters: before DBSync the host inserts rows into korva.korva_session on the same
 * connection, one per parameter: name "*BDE*" followed by the parameter's name, c_value the value,
 * n_value the order. DBSync reads and deletes them. Parameters the module itself reads:
 * LANGUAGE (1 Portuguese, 2 Spanish, 3 English; default 1) and DEFAULT COMPANY.
 *
 * Errors: no exception and no crash leaves an export. A call that fails returns normally and
 * leaves a message in KorvaBalancoLastError(); a call that succeeds clears it. The message never
 * carries a password.
 */
#ifndef KORVA_BALANCO_H
#define KORVA_BALANCO_H

#include <korva/dbi.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the module on the host's connection. reserved1 and reserved2 are ignored. The module
 * adopts the handle without owning it and never closes it; a null handle makes the module connect
 * by itself with its deployment settings for reading the session rows, then close again. */
void DBSync(void* reserved1, korva_db* handle, void* reserved2);

/* Opens the financial balance sheet window: modally when modal is non-zero (returns when the
 * window closes), otherwise non-modally. reserved is ignored. */
void Ex_F_RBalancoPatrimonialFinanceiro(void* reserved, unsigned char modal);

/* Destroys the module's objects; the host's connection stays open. A second call does nothing. */
void LibExit(void);

/* The error of the last export call, UTF-8; empty text when it succeeded. Valid until the next
 * export call. */
const char* KorvaBalancoLastError(void);

/* Function pointer types for hosts that look the exports up with dlsym. */
typedef void (*KorvaDBSyncFn)(void*, korva_db*, void*);
typedef void (*KorvaReportOpenerFn)(void*, unsigned char);
typedef void (*KorvaLibExitFn)(void);
typedef const char* (*KorvaLastErrorFn)(void);

#ifdef __cplusplus
}
#endif

#endif
