// Writes the report template at build time:
//   make_report_template <FormOrtamir10.xls>
#include "resources/report/ReportTemplateLayout.h"
#include "xls/XLSFile.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_report_template <FormOrtamir10.xls>\n");
        return 2;
    }
    try {
        xls::TXLSFile file;
        // LayOut clears the workbook before filling it, so anything put in earlier would be lost;
        // saving has to come after.
        report_template::LayOut(file);
        file.SaveAs(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_report_template: %s\n", e.what());
        // An exception from the layout or the save ends here.
        return 1;
    }
    return 0;
}
