// Oracle's format models on PostgreSQL, as the embedded server reads and writes them
// (server/engine/oracle_format.cpp): number formats of 9 0 . , D G FM $, date formats of
// YYYY YY RR MM MON MONTH DAY DY DD HH24 HH HH12 MI SS AM PM FM and quoted text, with
// Brazilian Portuguese names; the session's separators and date format (korva.nls_*).
#include "pg_runtime_sql.h"

namespace korva::server::pgruntime {

// Appends the format functions to out. They call korva_rt.raise_ora, checked_date, number_text,
// nls_number and the nls_* settings, so addCore's statements must already stand earlier in the
// same list. Within this list each helper also comes before the functions that call it: the name
// arrays and lower_text before styled_name, styled_name before format_date, date_digits, date_name
// and upper_text before parse_date, format_date, parse_date and is_number_format before the
// to_char, to_date and nls_date overloads. A new helper has to be placed ahead of its first caller
// in the same way.
void addFormats(std::vector<std::string>& out)
{
    // Inserted after whatever out already holds. Traced through format_number, 1234.567 with
    // '9,999.99' rounds to 1234.57, fills the whole part right to left as '1,234', appends '.57'
    // and puts a blank in the sign slot, giving ' 1,234.57'. 12345 with '999' leaves two digits
    // unplaced and returns '####', the format's length plus one. In parse_date('5/3/26',
    // 'DD/MM/RR') the RR ends the format, so it may take four digits, but it finds only 26 and
    // makes it 2026. With 75 it gives 1975 under RR and 2075 under YY.
    out.insert(
        out.end(),
        {
            R"(CREATE FUNCTION korva_rt.month_names() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
SELECT ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO']
$$)",
            R"(CREATE FUNCTION korva_rt.month_abbreviations() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
SELECT ARRAY['JAN','FEV','MAR','ABR','MAI','JUN','JUL','AGO','SET','OUT','NOV','DEZ']
$$)",
            R"(CREATE FUNCTION korva_rt.day_names() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
SELECT ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO']
$$)",
            R"(CREATE FUNCTION korva_rt.day_abbreviations() RETURNS text[] LANGUAGE sql IMMUTABLE AS $$
SELECT ARRAY['DOM','SEG','TER','QUA','QUI','SEX','SÁB']
$$)",
            // Upper and lower case of Latin letters with accents, whatever the collation.
            R"(CREATE FUNCTION korva_rt.upper_text(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.upper(translate(t, 'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ', 'ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ'))
$$)",
            R"(CREATE FUNCTION korva_rt.lower_text(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.lower(translate(t, 'ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ', 'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ'))
$$)",

            // TO_CHAR(number, format): digits from the decimal value rounded half away from zero
            // at the format's last place; sign blank; overflow as '#'.
            R"(CREATE FUNCTION korva_rt.format_number(v numeric, format text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  f text := pg_catalog.upper(format); fm boolean := false; point integer; intfmt text; fracfmt text;
  fracdigits integer; r numeric; digits text; dot integer; intdigits text; fractext text;
  negative boolean; firstzero integer; body text := ''; remaining integer; dollar boolean := false;
  c text; zerofill boolean; keep integer; blanks integer;
BEGIN
  IF v IS NULL OR format IS NULL THEN RETURN NULL; END IF;
  IF left(f, 2) = 'FM' THEN fm := true; f := pg_catalog.substr(f, 3); END IF;
  point := strpos(translate(f, 'D', '.'), '.');
  IF point = 0 THEN intfmt := f; fracfmt := '';
  ELSE intfmt := pg_catalog.substr(f, 1, point - 1); fracfmt := pg_catalog.substr(f, point + 1); END IF;
  IF fracfmt !~ '^[90]*$' OR intfmt !~ '^[90,G$]*$' OR pg_catalog.length(fracfmt) > 60 THEN
    PERFORM korva_rt.raise_ora(1481, 'invalid number format model ''' || format || '''');
  END IF;
  fracdigits := pg_catalog.length(fracfmt);
  r := pg_catalog.round(v, fracdigits);
  negative := r < 0;
  digits := trim_scale(pg_catalog.abs(r))::text;
  dot := strpos(digits, '.');
  IF dot = 0 THEN intdigits := digits; fractext := '';
  ELSE intdigits := pg_catalog.substr(digits, 1, dot - 1); fractext := pg_catalog.substr(digits, dot + 1); END IF;
  fractext := pg_catalog.rpad(fractext, fracdigits, '0');
  IF intdigits = '0' THEN intdigits := CASE WHEN fracdigits > 0 THEN '' ELSE '0' END; END IF;
  firstzero := strpos(intfmt, '0');
  remaining := pg_catalog.length(intdigits);
  FOR i IN REVERSE pg_catalog.length(intfmt)..1 LOOP
    c := pg_catalog.substr(intfmt, i, 1);
    zerofill := firstzero > 0 AND i >= firstzero;
    IF c = '9' OR c = '0' THEN
      IF remaining > 0 THEN
        body := pg_catalog.substr(intdigits, remaining, 1) || body; remaining := remaining - 1;
      ELSE
        body := CASE WHEN zerofill THEN '0' ELSE ' ' END || body;
      END IF;
    ELSIF c = ',' OR c = 'G' THEN
      body := CASE WHEN remaining > 0 OR zerofill
                   THEN CASE WHEN c = 'G' THEN korva_rt.nls_group() ELSE ',' END
                   ELSE ' ' END || body;
    ELSIF c = '$' THEN
      dollar := true;
    END IF;
  END LOOP;
  IF remaining > 0 THEN RETURN repeat('#', pg_catalog.length(format) + 1); END IF;
  IF fm THEN
    keep := pg_catalog.length(fractext);
    WHILE keep > 0 AND pg_catalog.substr(fractext, keep, 1) = '0' AND pg_catalog.substr(fracfmt, keep, 1) = '9' LOOP
      keep := keep - 1;
    END LOOP;
    fractext := left(fractext, keep);
    IF fractext = '' AND pg_catalog.btrim(body, ' ') = '' THEN body := '0'; END IF;
  END IF;
  IF point > 0 THEN
    body := body || CASE WHEN pg_catalog.substr(f, point, 1) = 'D' THEN korva_rt.nls_decimal() ELSE '.' END || fractext;
  END IF;
  IF dollar THEN
    blanks := pg_catalog.length(body) - pg_catalog.length(pg_catalog.ltrim(body, ' '));
    body := left(body, blanks) || '$' || pg_catalog.substr(body, blanks + 1);
  END IF;
  blanks := pg_catalog.length(body) - pg_catalog.length(pg_catalog.ltrim(body, ' '));
  body := left(body, blanks) || CASE WHEN negative THEN '-' ELSE ' ' END || pg_catalog.substr(body, blanks + 1);
  IF fm THEN body := pg_catalog.ltrim(body, ' '); END IF;
  RETURN NULLIF(body, '');
END $$)",

            // A month or day name styled as its format element is written: "MONTH" JANEIRO,
            // "Month" Janeiro, "month" janeiro; padded to width unless FM.
            R"(CREATE FUNCTION korva_rt.styled_name(name text, element text, fm boolean, width integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN fm OR char_length(s) >= width THEN s ELSE pg_catalog.rpad(s, width, ' ') END
FROM (SELECT CASE WHEN pg_catalog.substr(element, 1, 1) ~ '[a-z]' THEN korva_rt.lower_text(name)
                  WHEN pg_catalog.substr(element, 2, 1) ~ '[a-z]' THEN left(name, 1) || korva_rt.lower_text(pg_catalog.substr(name, 2))
                  ELSE name END AS s) AS styled
$$)",
            R"(CREATE FUNCTION korva_rt.format_date(d timestamp, format text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text := pg_catalog.upper(format); n integer := pg_catalog.length(format); i integer := 1; fm boolean := false;
  res text := ''; y integer; m integer; dd integer; hh integer; mi integer; ss integer;
  wd integer; q integer; t timestamp;
BEGIN
  IF d IS NULL OR format IS NULL THEN RETURN NULL; END IF;
  t := korva_rt.checked_date(date_trunc('second', d + interval '0.5 second'));
  y := extract(year FROM t); m := extract(month FROM t); dd := extract(day FROM t);
  hh := extract(hour FROM t); mi := extract(minute FROM t); ss := pg_catalog.floor(extract(second FROM t));
  wd := extract(dow FROM t);
  WHILE i <= n LOOP
    IF pg_catalog.substr(f, i, 1) = '"' THEN
      q := strpos(pg_catalog.substr(format, i + 1), '"');
      IF q = 0 THEN res := res || pg_catalog.substr(format, i + 1); i := n + 1;
      ELSE res := res || pg_catalog.substr(format, i + 1, q - 1); i := i + q + 1; END IF;
    ELSIF pg_catalog.substr(f, i, 2) = 'FM' THEN fm := NOT fm; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 4) = 'YYYY' THEN
      res := res || CASE WHEN fm THEN y::text ELSE pg_catalog.lpad(y::text, 4, '0') END; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) IN ('YY', 'RR') THEN
      res := res || CASE WHEN fm THEN (y % 100)::text ELSE pg_catalog.lpad((y % 100)::text, 2, '0') END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 5) = 'MONTH' THEN
      res := res || korva_rt.styled_name((korva_rt.month_names())[m], pg_catalog.substr(format, i, 5), fm, 9); i := i + 5;
    ELSIF pg_catalog.substr(f, i, 3) = 'MON' THEN
      res := res || korva_rt.styled_name((korva_rt.month_abbreviations())[m], pg_catalog.substr(format, i, 3), true, 0); i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) = 'MM' THEN
      res := res || CASE WHEN fm THEN m::text ELSE pg_catalog.lpad(m::text, 2, '0') END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 3) = 'DAY' THEN
      res := res || korva_rt.styled_name((korva_rt.day_names())[wd + 1], pg_catalog.substr(format, i, 3), fm, 13); i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) = 'DY' THEN
      res := res || korva_rt.styled_name((korva_rt.day_abbreviations())[wd + 1], pg_catalog.substr(format, i, 2), true, 0); i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'DD' THEN
      res := res || CASE WHEN fm THEN dd::text ELSE pg_catalog.lpad(dd::text, 2, '0') END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 4) = 'HH24' THEN
      res := res || CASE WHEN fm THEN hh::text ELSE pg_catalog.lpad(hh::text, 2, '0') END; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) = 'HH' THEN
      q := CASE WHEN hh % 12 = 0 THEN 12 ELSE hh % 12 END;
      res := res || CASE WHEN fm THEN q::text ELSE pg_catalog.lpad(q::text, 2, '0') END;
      i := i + CASE WHEN pg_catalog.substr(f, i, 4) = 'HH12' THEN 4 ELSE 2 END;
    ELSIF pg_catalog.substr(f, i, 2) = 'MI' THEN
      res := res || CASE WHEN fm THEN mi::text ELSE pg_catalog.lpad(mi::text, 2, '0') END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'SS' THEN
      res := res || CASE WHEN fm THEN ss::text ELSE pg_catalog.lpad(ss::text, 2, '0') END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) IN ('AM', 'PM') THEN
      res := res || CASE WHEN hh < 12 THEN 'AM' ELSE 'PM' END; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 1) ~ '[A-Z]' THEN
      PERFORM korva_rt.raise_ora(1821, 'date format not recognized: ''' || format || '''');
    ELSE
      res := res || pg_catalog.substr(format, i, 1); i := i + 1;
    END IF;
  END LOOP;
  RETURN NULLIF(res, '');
END $$)",

            // Reading a date: digits at p (blanks skipped first), at most maxdigits of them.
            R"(CREATE FUNCTION korva_rt.date_digits(t text, p integer, maxdigits integer, OUT v integer, OUT np integer) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE digits text;
BEGIN
  np := p;
  WHILE pg_catalog.substr(t, np, 1) = ' ' LOOP np := np + 1; END LOOP;
  digits := substring(pg_catalog.substr(t, np, maxdigits) FROM '^[0-9]+');
  IF digits IS NULL THEN
    PERFORM korva_rt.raise_ora(1858, 'a non-numeric character was found where a numeric was expected');
  END IF;
  v := digits::integer;
  np := np + pg_catalog.length(digits);
END $$)",
            // The longest of the names (full or abbreviated) that t holds at p: its 1-based index
            // or 0, and the position after it.
            R"(CREATE FUNCTION korva_rt.date_name(t text, p integer, full_names text[], short_names text[], OUT k integer, OUT np integer) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE best integer := 0; candidate text; names text[];
BEGIN
  np := p; k := 0;
  WHILE pg_catalog.substr(t, np, 1) = ' ' LOOP np := np + 1; END LOOP;
  FOREACH names SLICE 1 IN ARRAY ARRAY[full_names, short_names] LOOP
    FOR j IN 1..array_length(names, 1) LOOP
      candidate := names[j];
      IF char_length(candidate) > best AND pg_catalog.substr(t, np, char_length(candidate)) = candidate THEN
        k := j; best := char_length(candidate);
      END IF;
    END LOOP;
  END LOOP;
  np := np + best;
END $$)",
            R"(CREATE FUNCTION korva_rt.parse_date(txt text, format text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text := pg_catalog.upper(format); t text := korva_rt.upper_text(txt); n integer := pg_catalog.length(format);
  tn integer := pg_catalog.length(txt); y integer := 1; m integer := 1; d integer := 1; hh integer := 0;
  mi integer := 0; ss integer := 0; pm boolean := false; twelve boolean := false;
  p integer := 1; i integer := 1; r record; start integer; width integer;
BEGIN
  IF txt IS NULL OR format IS NULL OR txt = '' THEN RETURN NULL; END IF;
  WHILE i <= n LOOP
    IF pg_catalog.substr(f, i, 4) = 'YYYY' THEN
      r := korva_rt.date_digits(t, p, 4); y := r.v; p := r.np; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) IN ('RR', 'YY') THEN
      -- Two digits; four (a full year, as written) only where no element follows directly.
      width := CASE WHEN pg_catalog.substr(f, i + 2, 1) ~ '[A-Z0-9]' AND pg_catalog.substr(f, i + 2, 2) <> 'FM' THEN 2 ELSE 4 END;
      WHILE pg_catalog.substr(t, p, 1) = ' ' LOOP p := p + 1; END LOOP;
      start := p;
      r := korva_rt.date_digits(t, p, width); y := r.v; p := r.np;
      IF p - start <= 2 THEN
        y := y + CASE WHEN pg_catalog.substr(f, i, 1) = 'R' AND y >= 50 THEN 1900 ELSE 2000 END;
      END IF;
      i := i + 2;
    ELSIF pg_catalog.substr(f, i, 3) = 'MON' THEN
      r := korva_rt.date_name(t, p, korva_rt.month_names(), korva_rt.month_abbreviations());
      IF r.k = 0 THEN PERFORM korva_rt.raise_ora(1843, 'not a valid month'); END IF;
      m := r.k; p := r.np;
      i := i + CASE WHEN pg_catalog.substr(f, i, 5) = 'MONTH' THEN 5 ELSE 3 END;
    ELSIF pg_catalog.substr(f, i, 3) = 'DAY' OR pg_catalog.substr(f, i, 2) = 'DY' THEN
      r := korva_rt.date_name(t, p, korva_rt.day_names(), korva_rt.day_abbreviations());
      IF r.k = 0 THEN PERFORM korva_rt.raise_ora(1846, 'not a valid day of the week'); END IF;
      p := r.np;
      i := i + CASE WHEN pg_catalog.substr(f, i, 3) = 'DAY' THEN 3 ELSE 2 END;
    ELSIF pg_catalog.substr(f, i, 2) = 'FM' THEN
      i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'MM' THEN
      r := korva_rt.date_digits(t, p, 2); m := r.v; p := r.np; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'DD' THEN
      r := korva_rt.date_digits(t, p, 2); d := r.v; p := r.np; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 4) = 'HH24' THEN
      r := korva_rt.date_digits(t, p, 2); hh := r.v; p := r.np; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) = 'HH' THEN
      r := korva_rt.date_digits(t, p, 2); hh := r.v; p := r.np; twelve := true;
      i := i + CASE WHEN pg_catalog.substr(f, i, 4) = 'HH12' THEN 4 ELSE 2 END;
    ELSIF pg_catalog.substr(f, i, 2) = 'MI' THEN
      r := korva_rt.date_digits(t, p, 2); mi := r.v; p := r.np; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'SS' THEN
      r := korva_rt.date_digits(t, p, 2); ss := r.v; p := r.np; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) IN ('AM', 'PM') THEN
      WHILE pg_catalog.substr(t, p, 1) = ' ' LOOP p := p + 1; END LOOP;
      pm := pg_catalog.substr(t, p, 2) = 'PM'; p := p + 2; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 1) ~ '[A-Z]' THEN
      PERFORM korva_rt.raise_ora(1821, 'date format not recognized: ''' || format || '''');
    ELSE
      -- A separator in the format matches any one separator in the text.
      IF p <= tn AND pg_catalog.substr(t, p, 1) !~ '[A-Za-z0-9]' THEN p := p + 1;
      ELSIF p <= tn THEN PERFORM korva_rt.raise_ora(1861, 'literal does not match format string');
      END IF;
      i := i + 1;
    END IF;
    -- The text may end early: remaining time elements keep their defaults.
    EXIT WHEN p > tn AND pg_catalog.substr(f, i) !~ '[ABCDEFGJKLNOPQRTUVWXYZ]';
  END LOOP;
  WHILE pg_catalog.substr(t, p, 1) = ' ' LOOP p := p + 1; END LOOP;
  IF p <= tn THEN
    PERFORM korva_rt.raise_ora(1830, 'date format picture ends before converting entire input string');
  END IF;
  IF twelve THEN
    IF hh < 1 OR hh > 12 THEN PERFORM korva_rt.raise_ora(1849, 'hour must be between 1 and 12'); END IF;
    hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
  END IF;
  IF m < 1 OR m > 12 THEN PERFORM korva_rt.raise_ora(1843, 'not a valid month'); END IF;
  IF y < 1 OR y > 9999 THEN
    PERFORM korva_rt.raise_ora(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  IF d < 1 OR d > extract(day FROM make_date(y, m, 1) + interval '1 month - 1 day') THEN
    PERFORM korva_rt.raise_ora(1847, 'day of month must be between 1 and last day of month');
  END IF;
  IF hh > 23 THEN PERFORM korva_rt.raise_ora(1850, 'hour must be between 0 and 23'); END IF;
  IF mi > 59 THEN PERFORM korva_rt.raise_ora(1851, 'minutes must be between 0 and 59'); END IF;
  IF ss > 59 THEN PERFORM korva_rt.raise_ora(1852, 'seconds must be between 0 and 59'); END IF;
  RETURN make_timestamp(y, m, d, hh, mi, ss);
END $$)",

            // A format of 9 0 . , D G FM $ only (and at least one digit) is a number format.
            R"(CREATE FUNCTION korva_rt.is_number_format(format text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
SELECT pg_catalog.replace(pg_catalog.upper(format), 'FM', '') ~ '^[90.,DG$ ]*$' AND format ~ '[90]'
$$)",

            // TO_CHAR: one argument gives Oracle's default text (dates in the session's format).
            R"(CREATE FUNCTION korva_rt.to_char(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.number_text(v)
$$)",
            R"(CREATE FUNCTION korva_rt.to_char(v double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.number_text(v::numeric)
$$)",
            R"(CREATE FUNCTION korva_rt.to_char(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$
SELECT korva_rt.format_date(v, korva_rt.nls_date_format())
$$)",
            R"(CREATE FUNCTION korva_rt.to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT NULLIF(v, '')
$$)",
            R"(CREATE FUNCTION korva_rt.to_char(v numeric, format text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF v IS NULL OR format IS NULL THEN RETURN NULL; END IF;
  IF korva_rt.is_number_format(format) THEN RETURN korva_rt.format_number(v, format); END IF;
  -- A number in a date format: Oracle reads it as a day number (ORA-01481 for a bad model).
  PERFORM korva_rt.format_number(v, format);
  RETURN NULL;
END $$)",
            R"(CREATE FUNCTION korva_rt.to_char(v timestamp, format text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.format_date(v, format)
$$)",
            // A text in a number format is read as a number, in a date format as a date.
            R"(CREATE FUNCTION korva_rt.to_char(v text, format text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF v IS NULL OR v = '' OR format IS NULL THEN RETURN NULL; END IF;
  IF korva_rt.is_number_format(format) THEN
    RETURN korva_rt.format_number(korva_rt.nls_number(v), format);
  END IF;
  RETURN korva_rt.format_date(korva_rt.parse_date(v, korva_rt.nls_date_format()), format);
END $$)",

            R"(CREATE FUNCTION korva_rt.to_date(v text) RETURNS timestamp LANGUAGE sql STABLE AS $$
SELECT korva_rt.parse_date(v, korva_rt.nls_date_format())
$$)",
            R"(CREATE FUNCTION korva_rt.to_date(v text, format text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.parse_date(v, format)
$$)",
            // A number is read as its text (to_date(20260315, 'YYYYMMDD')).
            R"(CREATE FUNCTION korva_rt.to_date(v numeric, format text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT korva_rt.parse_date(korva_rt.number_text(v), format)
$$)",
            R"(CREATE FUNCTION korva_rt.to_date(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",
            R"(CREATE FUNCTION korva_rt.to_date(v timestamp, format text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",
            // Session tables take dates as text in the session's format, with or without the time.
            R"(CREATE FUNCTION korva_rt.nls_date(v text) RETURNS timestamp LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF v IS NULL OR v = '' THEN RETURN NULL; END IF;
  BEGIN
    RETURN korva_rt.parse_date(v, korva_rt.nls_date_format() || ' HH24:MI:SS');
  EXCEPTION WHEN OTHERS THEN
    RETURN korva_rt.parse_date(v, korva_rt.nls_date_format());
  END;
END $$)",
            R"(CREATE FUNCTION korva_rt.nls_date(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",

            R"(CREATE FUNCTION korva_rt.to_number(v text) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT korva_rt.nls_number(v)
$$)",
            R"(CREATE FUNCTION korva_rt.to_number(v text, format text) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT korva_rt.nls_number(v)
$$)",
            R"(CREATE FUNCTION korva_rt.to_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT v
$$)",
        });
}

} // namespace korva::server::pgruntime
