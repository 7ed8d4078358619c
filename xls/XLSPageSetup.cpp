/*
 * Builds the header and footer strings of a sheet's page setup and copies one setup onto another
 * without moving it to the other sheet.
 */
#include "xls/XLSPageSetup.h"

namespace xls {

namespace {

std::string JoinSections(const std::string& left, const std::string& center, const std::string& right)
{
    std::string text;
    if (!left.empty())
        text += "&L" + left;
    if (!center.empty())
        text += "&C" + center;
    if (!right.empty())
        text += "&R" + right;
    return text;
}

} // namespace

TPageSetup::TPageSetup(TSheet& sheet)
    : FSheet(&sheet)
    , FPrintArea(sheet)
{
}

void TPageSetup::Assign(const TPageSetup& source)
{
    if (&source == this)
        return;
    // The member-wise copy overwrites the sheet pointer and print area too, so the own sheet is
    // kept aside and the area rebuilt on it.
    TSheet* const sheet = FSheet;
    *this = source;
    FSheet = sheet;
    FPrintArea = TRange(*sheet);
    FPrintArea.Assign(source.FPrintArea);
}

std::string TPageSetup::HeaderText() const
{
    return JoinSections(HeaderLeft, HeaderCenter, HeaderRight);
}

std::string TPageSetup::FooterText() const
{
    return JoinSections(FooterLeft, FooterCenter, FooterRight);
}

} // namespace xls
