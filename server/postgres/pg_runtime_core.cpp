// The runtime's base: schema korva_rt, Oracle errors raised from PL/pgSQL, the session's values
// (custom settings korva.*), dates as values and Oracle's default text of a number.
#include "pg_runtime_sql.h"

namespace korva::server::pgruntime {

void addCore(std::vector<std::string>& out)
{
    out.insert(
        out.end(),
        {
            "CREATE SCHEMA korva_rt",

            // ORA-N as SQLSTATE 'K' + N in base 36 (4 digits); the connection turns it back.
            R"(CREATE FUNCTION korva_rt.raise_ora(code integer, message text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE s text := ''; n integer := code; d integer;
BEGIN
  FOR i IN 1..4 LOOP d := n % 36; s := substr('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', d + 1, 1) || s; n := n / 36; END LOOP;
  RAISE EXCEPTION USING ERRCODE = 'K' || s, MESSAGE = message;
END $$)",

            // A session setting, NULL when unset or empty.
            R"(CREATE FUNCTION korva_rt.setting(name text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT NULLIF(current_setting(name, true), '')
$$)",
            R"(CREATE FUNCTION korva_rt.nls_decimal() RETURNS text LANGUAGE sql STABLE AS $$
SELECT coalesce(korva_rt.setting('korva.nls_decimal'), '.')
$$)",
            R"(CREATE FUNCTION korva_rt.nls_group() RETURNS text LANGUAGE sql STABLE AS $$
SELECT coalesce(korva_rt.setting('korva.nls_group'), ',')
$$)",
            R"(CREATE FUNCTION korva_rt.nls_date_format() RETURNS text LANGUAGE sql STABLE AS $$
SELECT coalesce(korva_rt.setting('korva.nls_date_format'), 'DD/MM/YYYY')
$$)",
            // SYSDATE and user where no bind can stand (views, defaults): the session's fixed
            // date when the connection set one, else the clock; the KORVA user.
            R"(CREATE FUNCTION korva_rt.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
SELECT coalesce(korva_rt.setting('korva.sysdate')::timestamp(0), localtimestamp(0))
$$)",
            R"(CREATE FUNCTION korva_rt.session_user() RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.setting('korva.user')
$$)",

            // Dates exist from year 1 to 9999 (ORA-01841 elsewhere), as on the embedded server.
            R"(CREATE FUNCTION korva_rt.checked_date(d timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF d < '0001-01-01' OR d >= '10000-01-01' THEN
    PERFORM korva_rt.raise_ora(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN d;
END $$)",
            // The date marker: a date stays itself; a bound date arrives as 'YYYY-MM-DD
            // HH24:MI:SS'.
            R"(CREATE FUNCTION korva_rt.date_value(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT d
$$)",
            R"(CREATE FUNCTION korva_rt.date_value(d text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.checked_date(NULLIF(d, '')::timestamp)
$$)",
            // The divisor of x / y: a decimal, so that a whole count divides as Oracle does
            // (zero is refused by numeric division itself: SQLSTATE 22012, ORA-01476).
            R"(CREATE FUNCTION korva_rt.divisor(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",

            // Oracle's default text of a number: plain, no trailing zeros, ".5" and "-.25"; one
            // expression, so PostgreSQL writes it into the statement.
            R"(CREATE FUNCTION korva_rt.number_text(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN pg_catalog.length(trim_scale(v)::text) > 64
            THEN pg_catalog.upper(pg_catalog.btrim(pg_catalog.to_char(v, '9.99999999999999EEEE')))
            ELSE regexp_replace(trim_scale(v)::text, '^(-?)0\.', '\1.') END
$$)",
            // Oracle's text of a number read back: the session's decimal character only.
            R"(CREATE FUNCTION korva_rt.nls_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE s text := pg_catalog.replace(t, ' ', ''); d text := korva_rt.nls_decimal();
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  s := translate(s, d || '.,xX', '.!!!!');
  IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    PERFORM korva_rt.raise_ora(1722, 'invalid number');
  END IF;
  RETURN s::numeric;
END $$)",
            R"(CREATE FUNCTION korva_rt.nls_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",
            // What a session table's NUMBER column takes: a text that reads as a number with a
            // '.' is that number (as the embedded server's column reads it before its trigger
            // runs), any other text is read by the national settings.
            R"(CREATE FUNCTION korva_rt.session_number(t text) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT CASE WHEN pg_catalog.btrim(t) ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$'
            THEN pg_catalog.btrim(t)::numeric ELSE korva_rt.nls_number(t) END
$$)",
            R"(CREATE FUNCTION korva_rt.session_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",
        });
}

} // namespace korva::server::pgruntime
