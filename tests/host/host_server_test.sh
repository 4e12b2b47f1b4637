#!/usr/bin/env bash
# kado-host on a PostgreSQL server: init --db into an empty schema, session
# and a confirmed run on it, the refusals of init, and a server that is not
# there. Skipped (77) without KADO_TEST_PG_URI.
set -u
host="$1"
if [ -z "${KADO_TEST_PG_URI:-}" ]; then
  echo "SKIPPED: no PostgreSQL server: KADO_TEST_PG_URI is not set (eval \"\$(tests/pg/pg_server.sh start)\")"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
psql="$(command -v psql || ls /usr/lib/postgresql/*/bin/psql 2>/dev/null | tail -1)"
[ -x "$psql" ] || fail "psql not found"
sql() { "$psql" -X -q -A -t -v ON_ERROR_STOP=1 "$1" -c "$2"; }
dir="$(mktemp -d)"
schema="kado_sh$$"
trap 'sql "$KADO_TEST_PG_URI" "DROP SCHEMA IF EXISTS $schema CASCADE; DROP SCHEMA IF EXISTS ${schema}_b CASCADE" >/dev/null 2>&1; rm -rf "$dir"' EXIT
sql "$KADO_TEST_PG_URI" "CREATE SCHEMA $schema; CREATE SCHEMA ${schema}_b" || fail "no schema on the server"
case "$KADO_TEST_PG_URI" in
  *\?*) uri="$KADO_TEST_PG_URI&options=-csearch_path%3D$schema" ;;
  *) uri="$KADO_TEST_PG_URI?options=-csearch_path%3D$schema" ;;
esac
source "$(dirname "$0")/built_plugin.sh"
register_plugin "$dir/config" export

out="$("$host" init "$dir" --db "$uri" --invoices 3)" || fail "init --db exited $?"
grep -qF 'Rechnungen 1 bis 3 ("RE-2026-0001" bis "RE-2026-0003")' <<<"$out" || fail "init output lacks the invoices: $out"
[ ! -e "$dir/kado.sqlite" ] || fail "init --db wrote a database file as well"
[ -s "$dir/Rechnung.docx" ] || fail "init --db wrote no invoice template"
"$host" init "$dir/zwei" --db "$uri" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "init into a database with the host tables exited $rc, not 2"
[ ! -e "$dir/zwei/Rechnung.docx" ] || fail "the refused init wrote its template"
"$host" init "$dir/drei" --db "$dir/kado.sqlite" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "init --db with a file path exited $rc, not 2"

out="$("$host" session --db "$uri" --invoice 3 --category 0)" || fail "session exited $?"
for want in 'Rechnung 3 "RE-2026-0003", Auftrag 1, Rechnungsart 1' 'Zahlungsziel-Vorlage: Zahlbar bis <14> ohne Abzug.' \
            'Mehrwertsteuersatz      19 %' 'MwStErmäßigt            7 %'; do
  grep -qF -- "$want" <<<"$out" || fail "session output lacks: $want"
done

out="$("$host" run --db "$uri" --doc "$dir/Rechnung.docx" --out "$dir/fertig.docx" --invoice 3 --category 0 \
  --do 'set mskAGPo=12' --do 'set mskAGP=3' --do 'set mskBoden=250' --do ok 2>"$dir/err")" || fail "run exited $?"
grep -qF 'Rechnung 3: NettoRechnung 150000, Brutto 178500, MehrwertsteuerFreierbetrag 0 (Cent)' <<<"$out" \
  || fail "run output lacks the figures: $out"
[ ! -s "$dir/err" ] || fail "run said on standard error: $(cat "$dir/err")"
[ "$(sql "$uri" 'SELECT Brutto FROM Rechnung ORDER BY ID_Rechnungsnummer')" = $'0\n0\n178500' ] \
  || fail "the server holds other amounts: $(sql "$uri" 'SELECT Brutto FROM Rechnung')"

# The e-invoice from the server's record and master data.
"$host" erechnung --db "$uri" --doc "$dir/fertig.docx" --invoice 3 --out "$dir/fertig.xml" >/dev/null 2>"$dir/err" \
  || fail "erechnung on the server exited $?: $(cat "$dir/err")"
for want in '<cbc:PayableAmount currencyID="EUR">1785.00</cbc:PayableAmount>' '<cbc:BuyerReference>04011000-12345-03</cbc:BuyerReference>'; do
  grep -qF -- "$want" "$dir/fertig.xml" || fail "the server's e-invoice lacks: $want"
done
sql "$uri" "UPDATE Büro SET Telefon = NULL" >/dev/null
"$host" erechnung --db "$uri" --doc "$dir/fertig.docx" --invoice 3 --out "$dir/ohne.xml" >/dev/null 2>"$dir/err"; rc=$?
[ "$rc" -eq 2 ] && [ ! -e "$dir/ohne.xml" ] && grep -qF 'es fehlen: Büro.Telefon' "$dir/err" \
  || fail "erechnung without the office's phone exited $rc and said: $(cat "$dir/err")"

# Nothing listens on port 1.
"$host" run --db "postgresql://kado@127.0.0.1:1/kado" --doc "$dir/Rechnung.docx" --category 0 >/dev/null 2>"$dir/err"; rc=$?
[ "$rc" -eq 2 ] || fail "run against no server exited $rc, not 2"
grep -qF 'Datenbank lässt sich nicht öffnen: postgresql://kado@127.0.0.1:1/kado: Fehler 3049' "$dir/err" \
  || fail "run against no server said: $(cat "$dir/err")"
# The connection dies while the confirmation waits for the invoice's row: the run
# says nothing was entered, and server record and document stay as they were.
cp "$dir/Rechnung.docx" "$dir/vorher.docx"
sql "$uri" 'BEGIN; SELECT 1 FROM Rechnung WHERE ID_Rechnungsnummer = 2 FOR UPDATE; SELECT pg_sleep(3); COMMIT' >/dev/null &
holder=$!
sleep 0.5
"$host" run --db "$uri" --doc "$dir/Rechnung.docx" --invoice 2 --category 0 --do 'set mskAGPo=12' --do ok \
  >/dev/null 2>"$dir/err" & run=$!
sleep 2
sql "$KADO_TEST_PG_URI" "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()" >/dev/null
wait "$run"; rc=$?; wait "$holder"
[ "$rc" -eq 1 ] && grep -qF 'Rechnung 2 nicht eingetragen: Fehler' "$dir/err" && grep -qF 'sind beide wie vor dem Lauf' "$dir/err" \
  || fail "connection lost during the confirmation: exit $rc: $(cat "$dir/err")"
cmp -s "$dir/Rechnung.docx" "$dir/vorher.docx" || fail "connection lost: the document changed"
[ "$(sql "$uri" 'SELECT Brutto FROM Rechnung WHERE ID_Rechnungsnummer = 2')" = 0 ] || fail "connection lost: the record changed"

# No message shows a password, however the URI carries it.
auth="${KADO_TEST_PG_URI/kado@/kado:Geheim%2Fwort@}"
while IFS='|' read -r name command; do
  eval "set -- $command"
  "$host" "$@" >"$dir/out" 2>"$dir/err"
  ! grep -qi 'geheim' "$dir/out" "$dir/err" || fail "$name: the password is shown: $(cat "$dir/out" "$dir/err")"
  grep -qF '***' "$dir/out" "$dir/err" || fail "$name: the URI is not shown at all: $(cat "$dir/out" "$dir/err")"
done <<'CASES'
init's success line|init "$dir/vier" --db "$auth?options=-csearch_path%3D${schema}_b"
init into tables|init "$dir/fuenf" --db "${uri/kado@/kado:Geheim@}"
missing tables|run --db "$auth" --doc "$dir/Rechnung.docx" --category 0
unknown user|run --db "${auth/kado:/nobody:}" --doc "$dir/Rechnung.docx" --category 0
no server|session --db "postgresql://kado:Geheim@127.0.0.1:1/kado"
password parameter|run --db "postgresql://kado@127.0.0.1:1/kado?password=Geheim" --doc "$dir/Rechnung.docx" --category 0
percent-encoded in options|run --db "postgresql://kado@127.0.0.1:1/kado?options=-c%20password%3DGeheim" --doc "$dir/Rechnung.docx" --category 0
CASES
echo "kado-host on the server: all checks passed"
