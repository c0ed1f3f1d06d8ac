#!/bin/sh
# korva-host balance-sheet offers a user only the companies the window's lists would: on the demo
# data DEMO sees company 1 alone, KORVA sees 1 to 3 and INATIVO (inactive) none. A company the
# user may not see is refused with status 1 and a message naming it, and nothing is printed.
host="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
KORVA_ROLE_PASSWORD=senha-do-teste "$host" init-db "$dir/demo.db" --demo >/dev/null || exit 1
fail=0
# user company local-company expected-status expected-message
while read -r user company local status message; do
  out=$("$host" balance-sheet "$dir/demo.db" --user "$user" --company "$company" \
        --local-company "$local" --from 2025-01-01 --to 2025-06-30 --base-date 2025-07-15 \
        --warehouses 4,8,12 --rows 2>"$dir/err")
  rc=$?
  [ "$rc" -eq "$status" ] || { echo "$user $company/$local: status $rc, expected $status"; fail=1; }
  if [ "$message" != "-" ]; then
    grep -qF -- "$(echo "$message" | tr _ ' ')" "$dir/err" ||
      { echo "$user $company/$local: message lacks '$message':"; cat "$dir/err"; fail=1; }
    [ -z "$out" ] || { echo "$user $company/$local: printed rows though refused"; fail=1; }
  fi
done <<'CASES'
demo 1 0 0 -
demo 1 1 0 -
demo 2 0 1 --company:_user_DEMO_may_not_see_company_2
demo 1 3 1 --local-company:_user_DEMO_may_not_see_company_3
demo 0 0 1 --company_0_asks_for_every_company,_and_user_DEMO_may_not_see_company_2
korva 0 0 0 -
korva 3 2 0 -
korva 7 0 1 --company:_there_is_no_company_7
inativo 1 0 1 --company:_user_INATIVO_may_not_see_company_1
CASES
exit $fail
