#pragma once
// Inserting a branch point into a section: the section from A to B becomes a
// new section from A to the point "(A-B)" followed by the old one from there
// to B, each with half the length, the new point placed midway between the
// ends on the scheme. The branch-point dialog confirms the new section.

namespace model {
class TLine;
}

namespace app {

class TElementDialogs;

// Splits section `parcelIndex` of the line after the dialog's OK; false when
// the dialog was cancelled (nothing changes then). A VDT on the section stays
// with the half it stands on: on the new first half at the same distance, or
// on the old section at its distance less the first half's length; it is
// never copied to both.
bool InsertBranchPoint(TElementDialogs& dialogs, model::TLine& line, int parcelIndex);

} // namespace app
