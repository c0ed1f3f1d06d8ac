#!/usr/bin/env bash
# korva-host sql end to end: statement splitting (';' at line end, blocks ended by '/'),
# output format (header, tabs, NULL empty, plain numbers, dates), errors on standard error and
# a non-zero exit status after the remaining statements ran.
set -u
host=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export KORVA_ROLE_PASSWORD=senha-do-teste
"$host" init-db "$dir/t.db" --demo > /dev/null || { echo "init-db failed"; exit 1; }

"$host" sql "$dir/t.db" --user demo > "$dir/out" 2> "$dir/err" <<'SQL'
-- a comment line between statements
select 1 abc, 10/4 meio, null vazio, to_date('15/12/2026 08:05:03','DD/MM/YYYY HH24:MI:SS') quando,
       'a;b' texto
  from dual;
BEGIN
  KORVA.PKG_KORVA.SET_EMPRESA(2);
END;
/
select 1/0 from dual;
insert into korva.clausula_in (chave, numero) values (1, 123456789012);
select user, KORVA.PKG_KORVA.GET_EMPRESA empresa, numero, 0.1 + 0.2 soma from korva.clausula_in;
SQL
status=$?
expected=$(printf 'ABC\tMEIO\tVAZIO\tQUANDO\tTEXTO\n1\t2.5\t\t2026-12-15 08:05:03\ta;b\nUSER\tEMPRESA\tNUMERO\tSOMA\nDEMO\t2\t123456789012\t0.3')
fail=0
if [ "$(cat "$dir/out")" != "$expected" ]; then
  echo "wrong output:"; cat -A "$dir/out"; echo "expected:"; printf '%s\n' "$expected" | cat -A; fail=1
fi
if ! grep -q 'ORA-01476: divisor is equal to zero' "$dir/err"; then
  echo "the error is missing on standard error:"; cat "$dir/err"; fail=1
fi
if [ "$status" -eq 0 ]; then echo "exit status 0 after an error"; fail=1; fi

# A clean script exits 0; a missing database is an error.
echo "select 1 from dual;" | "$host" sql "$dir/t.db" > /dev/null 2>&1 || { echo "clean script failed"; fail=1; }
if echo "select 1 from dual;" | "$host" sql "$dir/missing.db" > /dev/null 2>&1; then echo "missing file accepted"; fail=1; fi
if "$host" init-db "$dir/t.db" > /dev/null 2>&1; then echo "init-db overwrote a database"; fail=1; fi

# init-db: synthetic data at scale 1, and arguments it refuses with its usage (status 2).
"$host" init-db "$dir/scale.db" --scale 1 > /dev/null || { echo "init-db --scale 1 failed"; fail=1; }
n=$(echo "select count(*) from korva_mat.almoxarifado;" | "$host" sql "$dir/scale.db" | tail -1)
if [ "${n:-0}" -le 7 ]; then echo "scale data missing (warehouses: $n)"; fail=1; fi
for args in "--scale 0" "--demo --scale 2" "--bogus"; do
  "$host" init-db $args "$dir/bad.db" > /dev/null 2>&1
  rc=$?
  if [ $rc -ne 2 ]; then echo "init-db $args: status $rc, expected 2"; fail=1; fi
done
exit $fail
