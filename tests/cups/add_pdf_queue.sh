#!/usr/bin/env bash
# Adds the queue TessalyPdf to the private print server run_queue_test.sh started (CUPS_SERVER
# and TESSALY_CUPS_DIR name it), then runs the program given. The queue takes PDF jobs and
# writes each to TESSALY_CUPS_DIR/out/TessalyPdf.pdf unchanged (pdf_capture.ppd).
#
#   run_queue_test.sh bash add_pdf_queue.sh PROGRAM [ARGS...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
queue=TessalyPdf
: "${CUPS_SERVER:?run this through run_queue_test.sh}"
: "${TESSALY_CUPS_DIR:?run this through run_queue_test.sh}"
if ! lpadmin -h "$CUPS_SERVER" -p "$queue" -v "file://$TESSALY_CUPS_DIR/out/$queue.pdf" \
    -P "$here/pdf_capture.ppd" -E 2>"$TESSALY_CUPS_DIR/log/lpadmin-pdf.out"; then
    echo "add_pdf_queue: lpadmin could not make $queue: $(cat "$TESSALY_CUPS_DIR/log/lpadmin-pdf.out")" >&2
    exit 1
fi
exec "$@"
