/*
 * Copies and compares VDT records field by field; a field added to the class must join both
 * methods.
 */
#include "Vdt.h"

namespace model {

void TVdt::Assign(const TVdt& other)
{
    Caption = other.Caption;
    Brand = other.Brand;
    Position = other.Position;
    Setting = other.Setting;
}

bool TVdt::IsEqual(const TVdt& other) const
{
    // Position is compared exactly, without tolerance.
    return Caption == other.Caption && Brand == other.Brand && Position == other.Position
        && Setting == other.Setting;
}

} // namespace model
