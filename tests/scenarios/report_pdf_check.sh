#!/usr/bin/env bash
# report_pdf_check.sh <folder>: the PDFs the report_contracts scenario wrote there, as a reader
# sees them: Letter pages, the accents, the employee's heading once, the count and the search.
set -u
status=0
fail() { echo "$1"; status=1; }
for pdf in "$1/report_contracts.pdf" "$1/report_contracts_print.pdf"; do
  [[ -f "$pdf" ]] || { fail "missing $pdf"; continue; }
  pdfinfo "$pdf" | grep -q "Page size: *612 x 792 pts" || fail "$pdf: not a Letter page"
  [[ "$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" == 1 ]] || fail "$pdf: not one page"
  text="$(pdftotext -layout "$pdf" -)"
  [[ "$(grep -c "Identificación: 52987654 MARÍA FERNANDA LÓPEZ RUIZ" <<<"$text")" == 1 ]] ||
    fail "$pdf: the employee's heading is not there once"
  grep -Eq "Total Registros de Detalle : +2$" <<<"$text" || fail "$pdf: no count 2"
  grep -q "Código Empresa Igual a 1 y Identificación Igual a 52987654" <<<"$text" ||
    fail "$pdf: no search description"
  grep -q "Nómina - Reporte de Contratos" <<<"$text" || fail "$pdf: no title"
  [[ $status -eq 0 ]] || echo "$text"
done
exit $status
