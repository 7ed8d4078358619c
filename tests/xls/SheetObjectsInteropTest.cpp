// Validation, comment and picture records the library builds, in a small
// workbook of raw records, read by LibreOffice Calc: the list keeps its values,
// the comment its text and cell, the picture its pixel size.
#include "BytesTestSupport.h"
#include "RawWorkbookTestSupport.h"

#include "xls/MSOData.h"
#include "xls/XLSBodyBytes.h"
#include "xls/XLSFormulaParser.h"
#include "xls/XLSValidations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xls;

namespace {

namespace fs = std::filesystem;

// A real PNG of 3 x 2 red pixels.
const std::string RedPng = xls_test::FromHex(
    "89504e470d0a1a0a0000000d49484452000000030000000208020000001216f14d0000001049444154789c63f8cfc000410c"
    "70160041d205fb87f0b9480000000049454e44ae426082");

TEST(SheetObjectsInterop, LibreOfficeReadsValidationsCommentsAndPictures)
{
    TXLSLinkTable links;
    links.OwnDocument().AddSheetName("Sheet1");
    links.EnsureSheetXtis();
    TXLSFormulaParser compiler(links);

    std::vector<xls_test::TRawRecord> sheet;
    // One cell, so that the sheet is not empty.
    std::string number;
    PutWord(number, 0);
    PutWord(number, 0);
    PutWord(number, 0);
    number += xls_test::FromHex("000000000000F03F");
    sheet.push_back({ 0x0203, number });

    TMSOData drawing;
    int index = 0, width = 0, height = 0;
    TEasyStream png(RedPng);
    drawing.AddBlip("", &png, index, width, height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    drawing.AddImageShape(0, index, { 1, 0, 1, 0, 2, 0, 3, 0 });
    drawing.AddCommentShape(0, 4, 2, { 3, 0, 4, 0, 5, 0, 9, 0 }, "Проверить сечение", "Автор", "");
    drawing.BuildShapeMap();
    for (const TMSORecord& record : drawing.WriteSheetDrawing(0))
        sheet.push_back({ record.Type, record.Body });

    TCellValidation list;
    list.ValidationType = TCellValidation::ExplicitList;
    list.Formula1 = "Yes,No,Maybe";
    list.Areas.Add(1, 5, 5, 5);
    TCellValidation number1;
    number1.ValidationType = TCellValidation::WholeNumber;
    number1.Operator = 5;
    number1.Formula1 = "A1";
    number1.Areas.Add(1, 8, 6, 6);
    std::string dval;
    PutWord(dval, 4);
    PutDWord(dval, 0);
    PutDWord(dval, 0);
    PutDWord(dval, 0xFFFFFFFF);
    PutDWord(dval, 2);
    sheet.push_back({ 0x01B2, dval });
    sheet.push_back({ 0x01BE, list.WriteBody(compiler) });
    sheet.push_back({ 0x01BE, number1.WriteBody(compiler) });

    const std::string group = drawing.WriteDrawingGroup();
    ASSERT_LE(group.size(), 8224u);
    const xlstest::TempDir folder;
    const fs::path path = folder / "sheet_objects.xls";
    xls_test::WriteRawWorkbook(
        path, xls_test::RawWorkbookStream({ "Sheet1" }, links, { { 0x00EB, group } }, { sheet }));
    int status = 0;
    const std::string output
        = xls_test::RunOracleScript("sheet_objects.py", { path.string(), "F3", "G5" }, status);
    ASSERT_EQ(status, 0) << output;
    // LibreOffice's own syntax: ";" between list values; a condition shown
    // as at the first cell of its area.
    EXPECT_NE(output.find("VALIDATION\tF3\tLIST\t\"Yes\";\"No\";\"Maybe\""), std::string::npos) << output;
    EXPECT_NE(output.find("VALIDATION\tG5\tWHOLE\tA1"), std::string::npos) << output;
    EXPECT_NE(output.find("NOTE\t4\t2\tПроверить сечение"), std::string::npos) << output;
    EXPECT_NE(output.find("PICTURE\t3\t2"), std::string::npos) << output;
}

} // namespace
