#pragma once
// The report template "Forms/FormOrtamir10.xls": our own layout, made with our
// workbook library. Sheet 0 holds a titled, formatted table whose cells are
// those the report import fills (model/ReportImport.h): the title in A4, the
// 15 head maxima in B10:P10 under their months and hours, the source-bus
// currents in H14:K14 and one row per branch from row 15 in columns A to O.

namespace xls {
class TXLSFile;
}

namespace report_template {

// Lays the template out in the workbook (which is cleared first).
void LayOut(xls::TXLSFile& file);

} // namespace report_template
