// The A4 report of the accounting inconsistencies: header with the company and the period, one
// detail line per inconsistency with the full error text stretching over as many lines as it
// needs, and the page footer with the issue date and the page number.
#pragma once

#include "report/reporttemplate.h"

korva::report::ReportTemplate RelatorioInconsistenciasTemplate();
