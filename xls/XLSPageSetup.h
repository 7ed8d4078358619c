#pragma once
// The page setup of a sheet: paper, scale, margins, print area, print titles,
// header and footer.

#include "xls/XLSRanges.h"

#include <cstdint>
#include <string>

namespace xls {

class TPageSetup {
public:
    explicit TPageSetup(TSheet& sheet);

    TSheet& Sheet() const { return *FSheet; }
    // Takes every setting of the other page setup, the print area included;
    // keeps its own sheet.
    void Assign(const TPageSetup& source);
    // The print area: a range of the sheet, without rectangles when none is set.
    TRange& PrintArea() { return FPrintArea; }
    const TRange& PrintArea() const { return FPrintArea; }

    // The header and footer as a BIFF8 text: "&L" + left, "&C" + centre,
    // "&R" + right, each part only when it is not empty.
    std::string HeaderText() const;
    std::string FooterText() const;

    // Print titles: row and column numbers, -1 for none.
    int RepeatRowsFirst = -1;
    int RepeatRowsLast = -1;
    int RepeatColumnsFirst = -1;
    int RepeatColumnsLast = -1;
    std::uint8_t PaperSize = 0;
    // False: fit to FitWidth x FitHeight pages.
    bool UseScale = true;
    std::uint16_t Scale = 100;
    // 65535: automatic.
    std::uint16_t FirstPageNumber = 65535;
    std::uint16_t FitWidth = 1;
    std::uint16_t FitHeight = 1;
    std::uint8_t PageOrder = 0;
    // 1: portrait.
    std::uint8_t Orientation = 1;
    // Inches.
    double HeaderMargin = 0.5;
    double FooterMargin = 0.5;
    double TopMargin = 1.0;
    double BottomMargin = 1.0;
    double LeftMargin = 0.8;
    double RightMargin = 0.8;
    bool BlackAndWhite = false;
    bool DraftQuality = false;
    bool PrintGrid = false;
    bool PrintHeaders = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    std::string HeaderCenter;
    std::string HeaderRight;
    std::string HeaderLeft;
    std::string FooterCenter;
    std::string FooterRight;
    std::string FooterLeft;
    bool SummaryRowsAbove = false;
    bool SummaryColumnsLeft = false;

private:
    TSheet* FSheet;
    TRange FPrintArea;
};

} // namespace xls
