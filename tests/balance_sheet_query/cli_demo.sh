#!/bin/sh
# korva-host balance-sheet on a fresh demo database prints the header and the documented lines.
host="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
"$host" init-db "$dir/demo.db" --demo >/dev/null || exit 1
out=$("$host" balance-sheet "$dir/demo.db" --company 1 --local-company 0 --from 2025-01-01 --to 2025-06-30 \
      --base-date 2025-07-15 --warehouses 4,8 --rows) || { echo "balance-sheet failed"; exit 1; }
expect() {
    printf '%s\n' "$out" | grep -qxF "$1" || { echo "missing line: $1"; printf '%s\n' "$out"; exit 1; }
}
tab=$(printf '\t')
expect "CODIGO_GRANDE_GRUPO${tab}DESCRICAO_GRANDE_GRUPO${tab}CODIGO_GRUPO${tab}DESCRICAO_GRUPO${tab}ORIGEM${tab}CODIGO_SUBGRUPO${tab}DESCRICAO_SUBGRUPO${tab}DETALHES_1${tab}DETALHES_2${tab}SALDO${tab}SALDO_COMPUTADO${tab}ROWCONTROL_COUNT${tab}ROWCONTROL_NUM"
expect "1${tab}ATIVO${tab}101${tab}BANCOS CONTA MOVIMENTO${tab}B${tab}1${tab}BB MOVIMENTO${tab}12345-6${tab}BANCO DO BRASIL${tab}6800.5${tab}6800.5${tab}3${tab}1"
expect "1${tab}ATIVO${tab}102${tab}CLIENTES${tab}DV${tab}9999${tab}(-) DEVOLUCOES DE VENDAS${tab}${tab}${tab}-550${tab}-550${tab}3${tab}3"
expect "2${tab}PASSIVO${tab}201${tab}FORNECEDORES${tab}DC${tab}9999${tab}(-) DEVOLUÇÕES DE COMPRAS${tab}${tab}${tab}-940${tab}940${tab}2${tab}2"
expect "1${tab}ATIVO${tab}${tab}${tab}B${tab}237${tab}BRADESCO GARANTIA${tab}4455-0${tab}BRADESCO${tab}750${tab}750${tab}1${tab}1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 22 ] || { echo "expected 22 lines"; printf '%s\n' "$out"; exit 1; }
