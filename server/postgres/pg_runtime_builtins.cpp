// Oracle's built-ins on PostgreSQL where PostgreSQL's own differ (server/engine/builtins_*.cpp
// serve the same meanings on the embedded server): || skipping NULLs, dates plus days, text
// functions counting characters from 1 with an empty result as NULL, mod by zero, greatest and
// least that a NULL makes NULL, add_months keeping the last day of a month.
//
// Text functions take a text, a number or a date (one function each, written once with %T for
// the type): Oracle turns a number or a date into text where text is expected, PostgreSQL has
// no implicit cast for it. Literals ('abc', NULL) go to the text one.
#include "pg_runtime_sql.h"

namespace korva::server::pgruntime {

namespace {

// The types that every %T statement is written out for, and both sides of the 3 × 3 concat loop.
// So "korva_rt.upper(v %T)" becomes three functions, upper(v text), upper(v numeric) and upper(v
// timestamp), which PostgreSQL keeps as overloads of one name and chooses between by the
// argument's type. Each family comes out in this order: text, numeric, timestamp.
constexpr const char* kValueTypes[] = {"text", "numeric", "timestamp"};

// One statement per value type where the text names %T.
void addTyped(std::vector<std::string>& out, std::initializer_list<std::string> statements)
{
    // Keeps the order of the list: each statement's copies are appended before the next statement
    // is looked at. That order counts wherever a later function calls an earlier one.
    for (const std::string& s : statements) {
        // The position only tells whether the statement is typed. The replacing below searches
        // again from the start of each copy.
        const size_t at = s.find("%T");
        // An untyped statement, such as an operator, date_plus or fit_number, goes in once and
        // unchanged.
        if (at == std::string::npos) {
            out.push_back(s);
            continue;
        }
        // Each type gets a fresh copy of the template, so replacing %T for numeric never sees text
        // already written in for text.
        for (const char* type : kValueTypes) {
            std::string typed = s;
            // Replaces every %T in the copy, not just the first. Searching on from k is sound
            // because none of the type names contains "%T". Trace: in "f(v %T)" with numeric, k =
            // 5, the copy becomes "f(v numeric)", and the next find from 5 gives npos.
            for (size_t k = typed.find("%T"); k != std::string::npos; k = typed.find("%T", k))
                typed.replace(k, 2, type);
            // The copy is moved, since it is not used again.
            out.push_back(std::move(typed));
        }
    }
}

} // namespace

// Appends after whatever out already holds, and calls korva_rt.to_char, checked_date, raise_ora,
// upper_text, lower_text and number_text, none of which this function creates. The first loop
// makes nine concat overloads, one for each pair of types. Each side goes through to_char and a
// NULL side counts as '', so concat('a', NULL) is 'a'. An empty result turns into NULL:
// concat(NULL, '') gives '' || '' = '', which NULLIF makes NULL.
void addBuiltins(std::vector<std::string>& out)
{
    // a || b for every pair of value types: NULL and '' as empty text, an empty result NULL.
    for (const char* a : kValueTypes)
        for (const char* b : kValueTypes)
            out.push_back(std::string("CREATE FUNCTION korva_rt.concat(a ") + a + ", b " + b +
                          ") RETURNS text LANGUAGE sql STABLE AS $$\n"
                          "SELECT NULLIF(coalesce(korva_rt.to_char(a), '') || "
                          "coalesce(korva_rt.to_char(b), ''), '')\n$$");

    // trim, ltrim, rtrim: of blanks unless a set is given; an empty result is NULL.
    for (const auto& [oracle, own] :
         {std::pair{"trim", "btrim"}, std::pair{"ltrim", "ltrim"}, std::pair{"rtrim", "rtrim"}}) {
        // The head stops before the closing parenthesis, so the two forms can share it: one closes
        // it straight away, the other first inserts ", s text". For trim, ltrim and rtrim this
        // gives korva_rt.trim(v numeric) or korva_rt.rtrim(v text, s text).
        const std::string head = std::string("CREATE FUNCTION korva_rt.") + oracle + "(v %T";
        // The body ends after the first argument of PostgreSQL's function, leaving the second (a
        // blank or the given set) to the caller. Oracle's trim maps to btrim. The pg_catalog
        // qualifier is needed: sessions search korva_rt first, and korva_rt.ltrim(text, text) is
        // made here, so an unqualified ltrim would resolve to the function that contains it.
        const std::string body =
            std::string(") RETURNS text LANGUAGE sql STABLE AS $$\nSELECT NULLIF(pg_catalog.") +
            own + "(korva_rt.to_char(v), ";
        // Two templates, each typed, give six functions per name and eighteen in all. A NULL set
        // becomes '' through coalesce, which trims nothing. With the default set of one blank,
        // rtrim('xx  ') is 'xx' and trim('   ') is '', which NULLIF makes NULL.
        addTyped(out, {head + body + "' '), '')\n$$",
                       head + ", s text" + body + "coalesce(korva_rt.to_char(s), '')), '')\n$$"});
    }

    // A call with too few arguments is PLS-306, as on the embedded server.
    for (const auto& [oracle, returns] :
         {std::pair{"lpad", "text"}, std::pair{"rpad", "text"}, std::pair{"instr", "numeric"},
          std::pair{"substr", "text"}}) {
        // This gives the routine's name in capitals for the message.
        std::string upper = oracle;
        // Shifting by 'a' to 'A' holds only for lower-case ASCII letters, and the four names here
        // consist of nothing else.
        for (char& c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        // Only the one-argument signature is made here (twelve functions: four names, three
        // types), with the return type of the real overloads. Without it, a call such as substr(x)
        // would fail with SQLSTATE 42883 and pgError would make it ORA-00904 on the routine's
        // name. With it, the message is raised through raise_ora as 6553; the doubled quotes
        // inside the SQL literal give 'PLS-306: wrong number or types of arguments in call to
        // 'SUBSTR''.
        addTyped(out,
                 {std::string("CREATE FUNCTION korva_rt.") + oracle + "(v %T) RETURNS " + returns +
                  " LANGUAGE plpgsql AS $$\nBEGIN\n  PERFORM korva_rt.raise_ora(6553, "
                  "'PLS-306: wrong number or types of arguments in call to ''" +
                  upper + "''');\n  RETURN NULL;\nEND $$"});
    }
    // Statements without %T go in once and the rest three times, in list order. PostgreSQL by
    // default checks a LANGUAGE sql body when it is created, so each callee (date_plus, text_part,
    // pad, date_unit) stays above its callers. Worked values follow. date_plus adds half a second
    // before truncating to the second, so a product landing at 28799.9999995 seconds gives
    // 08:00:00, not 07:59:59. text_part('abcde', -2, 9) starts at 5 - 2 + 1 = 4 and gives 'de'.
    // add_months(31 January, 1) takes the last-day branch and gives the last day of February.
    // fit_number(999.995, 5, 2) rounds to 1000.00, reaches 10^3 and raises 1438.
    addTyped(
        out,
        {

            // Date arithmetic in days; d1 - d2 is a number of days. search_path puts korva_rt
            // first, so these win over pg_catalog's operators of the same signature.
            R"(CREATE FUNCTION korva_rt.date_plus(d timestamp, days numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.checked_date(date_trunc('second', d + days::double precision * interval '1 day' + interval '0.5 second'))
$$)",
            R"(CREATE FUNCTION korva_rt.date_plus(days numeric, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.date_plus(d, days)
$$)",
            R"(CREATE FUNCTION korva_rt.date_minus(d timestamp, days numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.date_plus(d, -days)
$$)",
            R"(CREATE FUNCTION korva_rt.date_difference(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT trim_scale(extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400)
$$)",
            "CREATE OPERATOR korva_rt.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = "
            "korva_rt.date_plus)",
            "CREATE OPERATOR korva_rt.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = "
            "korva_rt.date_plus)",
            "CREATE OPERATOR korva_rt.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = "
            "korva_rt.date_minus)",
            "CREATE OPERATOR korva_rt.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = "
            "korva_rt.date_difference)",

            // LIKE on a number or a date reads its text, as Oracle does (a pick list's filter on
            // a code column: CODIGO LIKE '12%').
            R"(CREATE FUNCTION korva_rt.like_text(a numeric, pattern text) RETURNS boolean LANGUAGE sql STABLE AS $$
SELECT korva_rt.to_char(a) LIKE pattern
$$)",
            R"(CREATE FUNCTION korva_rt.like_text(a timestamp, pattern text) RETURNS boolean LANGUAGE sql STABLE AS $$
SELECT korva_rt.to_char(a) LIKE pattern
$$)",
            R"(CREATE FUNCTION korva_rt.not_like_text(a numeric, pattern text) RETURNS boolean LANGUAGE sql STABLE AS $$
SELECT korva_rt.to_char(a) NOT LIKE pattern
$$)",
            R"(CREATE FUNCTION korva_rt.not_like_text(a timestamp, pattern text) RETURNS boolean LANGUAGE sql STABLE AS $$
SELECT korva_rt.to_char(a) NOT LIKE pattern
$$)",
            "CREATE OPERATOR korva_rt.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = "
            "korva_rt.like_text)",
            "CREATE OPERATOR korva_rt.~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = "
            "korva_rt.like_text)",
            "CREATE OPERATOR korva_rt.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = "
            "korva_rt.not_like_text)",
            "CREATE OPERATOR korva_rt.!~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = "
            "korva_rt.not_like_text)",

            R"(CREATE FUNCTION korva_rt.nvl2(v %T, a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN v IS NOT NULL THEN a ELSE b END
$$)",
            // Two or three values (the usual calls) in one expression PostgreSQL writes into the
            // statement; more through an array.
            R"(CREATE FUNCTION korva_rt.greatest(a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE GREATEST(a, b) END
$$)",
            R"(CREATE FUNCTION korva_rt.greatest(a anycompatible, b anycompatible, c anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN a IS NULL OR b IS NULL OR c IS NULL THEN NULL ELSE GREATEST(a, b, c) END
$$)",
            R"(CREATE FUNCTION korva_rt.least(a anycompatible, b anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE LEAST(a, b) END
$$)",
            R"(CREATE FUNCTION korva_rt.least(a anycompatible, b anycompatible, c anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN a IS NULL OR b IS NULL OR c IS NULL THEN NULL ELSE LEAST(a, b, c) END
$$)",
            R"(CREATE FUNCTION korva_rt.greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NULL THEN (SELECT max(x) FROM unnest(v) AS x) END
$$)",
            R"(CREATE FUNCTION korva_rt.least(VARIADIC v anycompatiblearray) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN array_position(v, NULL) IS NULL THEN (SELECT min(x) FROM unnest(v) AS x) END
$$)",

            // Text.
            // One expression PostgreSQL writes into the statement (no call per row): the start
            // and length whole, clamped to Oracle's longest text.
            R"(CREATE FUNCTION korva_rt.text_part(t text, p integer, l integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN l < 1 OR p > char_length(t) OR -p > char_length(t) THEN NULL
            ELSE NULLIF(pg_catalog.substr(t, CASE WHEN p = 0 THEN 1 WHEN p < 0 THEN char_length(t) + p + 1 ELSE p END, l), '') END
$$)",
            R"(CREATE FUNCTION korva_rt.substr(v %T, p numeric, l numeric) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.text_part(korva_rt.to_char(v), pg_catalog.trunc(LEAST(GREATEST(p, -32767), 32767))::integer,
                          pg_catalog.trunc(LEAST(GREATEST(l, 0), 32767))::integer)
$$)",
            R"(CREATE FUNCTION korva_rt.substr(v %T, p numeric) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.substr(v, p, 32767)
$$)",
            R"(CREATE FUNCTION korva_rt.upper(v %T) RETURNS text LANGUAGE sql STABLE AS $$
SELECT NULLIF(korva_rt.upper_text(korva_rt.to_char(v)), '')
$$)",
            R"(CREATE FUNCTION korva_rt.lower(v %T) RETURNS text LANGUAGE sql STABLE AS $$
SELECT NULLIF(korva_rt.lower_text(korva_rt.to_char(v)), '')
$$)",
            // Each run of letters and digits starts with a capital, the rest in small letters.
            R"(CREATE FUNCTION korva_rt.initcap(v %T) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE t text := korva_rt.lower_text(korva_rt.to_char(v)); res text := ''; c text; start boolean := true;
BEGIN
  IF t IS NULL THEN RETURN NULL; END IF;
  FOR i IN 1..char_length(t) LOOP
    c := pg_catalog.substr(t, i, 1);
    IF c ~ '[0-9]' OR korva_rt.upper_text(c) <> c THEN
      res := res || CASE WHEN start THEN korva_rt.upper_text(c) ELSE c END;
      start := false;
    ELSE
      res := res || c;
      start := true;
    END IF;
  END LOOP;
  RETURN NULLIF(res, '');
END $$)",
            R"(CREATE FUNCTION korva_rt.length(v %T) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT char_length(korva_rt.to_char(v))::numeric
$$)",
            R"(CREATE FUNCTION korva_rt.instr(v %T, s text, p numeric DEFAULT 1, occurrence numeric DEFAULT 1) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE t text := korva_rt.to_char(v); sub text := korva_rt.to_char(s); pos integer; n integer;
  found integer := 0; len integer;
BEGIN
  IF t IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
  pos := pg_catalog.trunc(greatest(least(p, 32767), -32767));
  n := pg_catalog.trunc(greatest(least(occurrence, 32767), 0));
  len := char_length(t);
  IF pos = 0 OR n < 1 THEN RETURN 0; END IF;
  IF pos > 0 THEN
    FOR i IN pos..len - char_length(sub) + 1 LOOP
      IF pg_catalog.substr(t, i, char_length(sub)) = sub THEN
        n := n - 1;
        IF n = 0 THEN RETURN i; END IF;
      END IF;
    END LOOP;
  ELSE
    FOR i IN REVERSE least(len + pos + 1, len - char_length(sub) + 1)..1 LOOP
      IF pg_catalog.substr(t, i, char_length(sub)) = sub THEN
        n := n - 1;
        IF n = 0 THEN RETURN i; END IF;
      END IF;
    END LOOP;
  END IF;
  RETURN 0;
END $$)",
            R"(CREATE FUNCTION korva_rt.pad(t text, n numeric, fill text, on_left boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE len integer;
BEGIN
  IF t IS NULL OR n IS NULL OR fill IS NULL THEN RETURN NULL; END IF;
  len := pg_catalog.trunc(greatest(least(n, 32767), 0));
  IF len < 1 THEN RETURN NULL; END IF;
  IF on_left THEN RETURN NULLIF(pg_catalog.lpad(t, len, fill), ''); END IF;
  RETURN NULLIF(pg_catalog.rpad(t, len, fill), '');
END $$)",
            R"(CREATE FUNCTION korva_rt.lpad(v %T, n numeric) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.pad(korva_rt.to_char(v), n, ' ', true)
$$)",
            R"(CREATE FUNCTION korva_rt.lpad(v %T, n numeric, fill text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.pad(korva_rt.to_char(v), n, korva_rt.to_char(fill), true)
$$)",
            R"(CREATE FUNCTION korva_rt.rpad(v %T, n numeric) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.pad(korva_rt.to_char(v), n, ' ', false)
$$)",
            R"(CREATE FUNCTION korva_rt.rpad(v %T, n numeric, fill text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.pad(korva_rt.to_char(v), n, korva_rt.to_char(fill), false)
$$)",
            R"(CREATE FUNCTION korva_rt.replace(v %T, s text, r text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT NULLIF(CASE WHEN korva_rt.to_char(s) IS NULL THEN korva_rt.to_char(v)
                   ELSE pg_catalog.replace(korva_rt.to_char(v), korva_rt.to_char(s), coalesce(r, '')) END, '')
$$)",
            R"(CREATE FUNCTION korva_rt.replace(v %T, s text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.replace(v, s, NULL::text)
$$)",
            R"(CREATE FUNCTION korva_rt.chr(n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT NULLIF(pg_catalog.chr(n::integer), '')
$$)",
            R"(CREATE FUNCTION korva_rt.ascii(v %T) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT pg_catalog.ascii(korva_rt.to_char(v))::numeric
$$)",

            // What INSERT and UPDATE write to NUMBER(p,s) and VARCHAR2(n) columns, with Oracle's
            // messages naming the column (PostgreSQL's own types would refuse without naming it).
            R"(CREATE FUNCTION korva_rt.fit_number(v numeric, p integer, s integer, name text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  r := pg_catalog.round(v, s);
  IF pg_catalog.abs(r) >= pg_catalog.power(10::numeric, p - s) THEN
    PERFORM korva_rt.raise_ora(1438, 'value larger than specified precision allowed for this column ('
      || trim_scale(v)::text || ' into ' || name || ' NUMBER(' || p || ',' || s || '))');
  END IF;
  RETURN r;
END $$)",
            R"(CREATE FUNCTION korva_rt.fit_text(v %T, n integer, name text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE t text := korva_rt.to_char(v);
BEGIN
  IF char_length(t) > n THEN
    PERFORM korva_rt.raise_ora(12899, 'value too large for column "' || pg_catalog.replace(name, '.', '"."')
      || '" (actual: ' || char_length(t) || ', maximum: ' || n || ')');
  END IF;
  RETURN t;
END $$)",

            // Numbers.
            R"(CREATE FUNCTION korva_rt.round(v numeric, places numeric DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.round(v, pg_catalog.trunc(places)::integer)
$$)",
            R"(CREATE FUNCTION korva_rt.trunc(v numeric, places numeric DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.trunc(v, pg_catalog.trunc(places)::integer)
$$)",
            R"(CREATE FUNCTION korva_rt.mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END
$$)",
            R"(CREATE FUNCTION korva_rt.floor(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.floor(v)
$$)",
            R"(CREATE FUNCTION korva_rt.ceil(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.ceil(v)
$$)",
            R"(CREATE FUNCTION korva_rt.abs(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.abs(v)
$$)",
            R"(CREATE FUNCTION korva_rt.sign(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.sign(v)
$$)",
            R"(CREATE FUNCTION korva_rt.sqrt(v numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v < 0 THEN PERFORM korva_rt.raise_ora(1428, 'argument ''' || korva_rt.number_text(v) || ''' is out of range'); END IF;
  RETURN trim_scale(pg_catalog.sqrt(v));
END $$)",
            R"(CREATE FUNCTION korva_rt.power(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF a < 0 AND b <> pg_catalog.trunc(b) THEN
    PERFORM korva_rt.raise_ora(1428, 'argument ''' || korva_rt.number_text(a) || ''' is out of range');
  END IF;
  IF a = 0 AND b < 0 THEN PERFORM korva_rt.raise_ora(1426, 'numeric overflow'); END IF;
  IF b < 0 AND b = pg_catalog.trunc(b) THEN
    -- the reciprocal of the whole power, to 40 places (2^-22 is .0000002384185791015625)
    RETURN trim_scale(1.0000000000000000000000000000000000000000 / pg_catalog.power(a, -b));
  END IF;
  RETURN trim_scale(pg_catalog.power(a, b));
END $$)",

            // Dates. round and trunc to a unit as the embedded server (builtins_number.cpp).
            R"(CREATE FUNCTION korva_rt.date_unit(d timestamp, unit text, truncate boolean) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE u text := pg_catalog.upper(unit); t timestamp; next timestamp; half timestamp;
BEGIN
  IF d IS NULL OR unit IS NULL THEN RETURN NULL; END IF;
  IF u IN ('YYYY', 'YEAR', 'SYYYY', 'SYEAR', 'YYY', 'YY', 'Y', 'RR') THEN
    t := date_trunc('year', d); next := t + interval '1 year'; half := t + interval '6 months';
  ELSIF u = 'Q' THEN
    t := date_trunc('quarter', d); next := t + interval '3 months'; half := t + interval '1 month 15 days';
  ELSIF u IN ('MM', 'MON', 'MONTH', 'RM') THEN
    t := date_trunc('month', d); next := t + interval '1 month'; half := t + interval '15 days';
  ELSIF u IN ('DD', 'DDD', 'J') THEN
    t := date_trunc('day', d); next := t + interval '1 day'; half := t + interval '12 hours';
  ELSIF u IN ('HH', 'HH12', 'HH24') THEN
    t := date_trunc('hour', d); next := t + interval '1 hour'; half := t + interval '30 minutes';
  ELSIF u = 'MI' THEN
    t := date_trunc('minute', d); next := t + interval '1 minute'; half := t + interval '30 seconds';
  ELSE
    PERFORM korva_rt.raise_ora(1898, 'too many precision specifiers');
  END IF;
  IF truncate OR d < half THEN RETURN korva_rt.checked_date(t); END IF;
  RETURN korva_rt.checked_date(next);
END $$)",
            R"(CREATE FUNCTION korva_rt.round(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.date_unit(d, unit, false)
$$)",
            R"(CREATE FUNCTION korva_rt.trunc(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.date_unit(d, unit, true)
$$)",
            R"(CREATE FUNCTION korva_rt.add_months(d timestamp, n numeric) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE months integer; first timestamp; r timestamp;
BEGIN
  IF d IS NULL OR n IS NULL THEN RETURN NULL; END IF;
  PERFORM korva_rt.checked_date(d);
  months := pg_catalog.trunc(greatest(least(n, 120000), -120000));
  first := date_trunc('month', d);
  IF first + interval '1 month' - interval '1 day' = date_trunc('day', d) THEN
    -- the last day of a month stays the last day
    r := first + make_interval(months => months + 1) - interval '1 day' + (d OPERATOR(pg_catalog.-) date_trunc('day', d));
  ELSE
    r := d + make_interval(months => months);
  END IF;
  RETURN korva_rt.checked_date(r);
END $$)",
            R"(CREATE FUNCTION korva_rt.last_day(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.checked_date(date_trunc('month', d) + interval '1 month' - interval '1 day' + (d OPERATOR(pg_catalog.-) date_trunc('day', d)))
$$)",
            R"(CREATE FUNCTION korva_rt.months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE months numeric; da integer; db integer;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  months := (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b);
  da := extract(day FROM a); db := extract(day FROM b);
  IF da = db OR (korva_rt.last_day(date_trunc('day', a)) = date_trunc('day', a)
                 AND korva_rt.last_day(date_trunc('day', b)) = date_trunc('day', b)) THEN
    RETURN months;
  END IF;
  RETURN months + ((da - db) + extract(epoch FROM (a OPERATOR(pg_catalog.-) date_trunc('day', a)) - (b OPERATOR(pg_catalog.-) date_trunc('day', b))) / 86400) / 31;
END $$)",
        });
}

} // namespace korva::server::pgruntime
