#!/usr/bin/env bash
# korva-host sql end to end: statement splitting (';' at line end, blocks ended by '/', comments
# and quotes followed), output format (header, tabs, NULL empty, plain numbers, dates), and the
# rule for errors: the first failing statement is reported with its line and stops the script
# with status 1.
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
  from dual; -- a comment after the statement
BEGIN
  KORVA.PKG_KORVA.SET_EMPRESA(2);
END;
/
insert into korva.clausula_in (chave, numero) values (1, 123456789012);
select user, KORVA.PKG_KORVA.GET_EMPRESA empresa, numero, 0.1 + 0.2 soma, '--;' t
  from korva.clausula_in /* a block comment */ ;
/* a comment
   before */ select 1/0
  from dual;
insert into korva.clausula_in (chave, numero) values (2, 2);
SQL
status=$?
expected=$(printf 'ABC\tMEIO\tVAZIO\tQUANDO\tTEXTO\n1\t2.5\t\t2026-12-15 08:05:03\ta;b\nUSER\tEMPRESA\tNUMERO\tSOMA\tT\nDEMO\t2\t123456789012\t0.3\t--;')
fail=0
if [ "$(cat "$dir/out")" != "$expected" ]; then
  echo "wrong output:"; cat -A "$dir/out"; echo "expected:"; printf '%s\n' "$expected" | cat -A; fail=1
fi
if ! grep -q 'line 13: ORA-01476: divisor is equal to zero' "$dir/err"; then
  echo "the error or its line is missing on standard error:"; cat "$dir/err"; fail=1
fi
if [ "$status" -ne 1 ]; then echo "exit status $status after an error, expected 1"; fail=1; fi
# Nothing after the failing statement ran.
printf 'select 1/0 from dual;\ndelete from korva_mat.almoxarifado;\n' | "$host" sql "$dir/t.db" > /dev/null 2>&1
n=$(echo "select count(*) from korva_mat.almoxarifado;" | "$host" sql "$dir/t.db" | tail -1)
if [ "${n:-0}" -eq 0 ]; then echo "a statement after the error ran"; fail=1; fi

# A NUL byte inside a statement is refused: nothing runs, not even the part before it.
printf 'delete from korva_mat.almoxarifado\0 where codigo_almoxarifado = 999;\n' |
  "$host" sql "$dir/t.db" > /dev/null 2> "$dir/err"
status=$?
if [ $status -ne 1 ] || ! grep -q 'line 1: ORA-00911: .*NUL' "$dir/err"; then
  echo "a NUL was not refused (status $status):"; cat "$dir/err"; fail=1
fi
n=$(echo "select count(*) from korva_mat.almoxarifado;" | "$host" sql "$dir/t.db" | tail -1)
if [ "${n:-0}" -eq 0 ]; then echo "the statement before the NUL ran: no warehouses left"; fail=1; fi

# Comments after the last statement are no statement; a lone '/' still ends one.
for tail in '-- the end' '/* the end */' '/* the
   end */'; do
  printf 'select 1 from dual;\n%s\n' "$tail" | "$host" sql "$dir/t.db" > "$dir/out" 2> "$dir/err" ||
    { echo "a trailing comment failed: $tail"; cat "$dir/err"; fail=1; }
done
printf 'select 5 x from dual\n/\n' | "$host" sql "$dir/t.db" > "$dir/out" 2>&1
[ "$(tail -1 "$dir/out")" = 5 ] || { echo "'/' did not end a statement:"; cat "$dir/out"; fail=1; }

# A clean script exits 0; a missing database is an error.
echo "select 1 from dual;" | "$host" sql "$dir/t.db" > /dev/null 2>&1 || { echo "clean script failed"; fail=1; }
if echo "select 1 from dual;" | "$host" sql "$dir/missing.db" > /dev/null 2>&1; then echo "missing file accepted"; fail=1; fi
if "$host" init-db "$dir/t.db" > /dev/null 2>&1; then echo "init-db overwrote a database"; fail=1; fi

# init-db: synthetic data at scale 1, and arguments it refuses with its usage (status 2).
"$host" init-db "$dir/scale.db" --scale 1 > "$dir/out" || { echo "init-db --scale 1 failed"; fail=1; }
grep -q 'scale 1: about [0-9]* MB' "$dir/out" || { echo "init-db --scale did not state the size:"; cat "$dir/out"; fail=1; }
# A scale far beyond the free space is refused before anything is written.
"$host" init-db "$dir/huge.db" --scale 1000000 > /dev/null 2> "$dir/err"
status=$?
if [ $status -ne 1 ] || ! grep -q 'MB free' "$dir/err" || ls "$dir" | grep -q huge; then
  echo "init-db --scale 1000000: status $status, $(cat "$dir/err")"; ls "$dir"; fail=1
fi
n=$(echo "select count(*) from korva_mat.almoxarifado;" | "$host" sql "$dir/scale.db" | tail -1)
if [ "${n:-0}" -le 7 ]; then echo "scale data missing (warehouses: $n)"; fail=1; fi
for args in "--scale 0" "--demo --scale 2" "--bogus"; do
  "$host" init-db $args "$dir/bad.db" > /dev/null 2>&1
  rc=$?
  if [ $rc -ne 2 ]; then echo "init-db $args: status $rc, expected 2"; fail=1; fi
done
exit $fail
