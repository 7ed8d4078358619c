/*
 * Edits the number, source and scheme position of one line. ShowElement fills the fields and keeps
 * pointers to the line and the source list, OkClick checks the input against them, and
 * StoreElement or StoreEdited writes the result back. Both objects must therefore stay alive while
 * the dialog can still be confirmed. The chosen source is not stored here: the caller reads it
 * from SourceIndex.
 */
#include "app/dialogs/FormLine.h"

#include "app/MessageService.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/combos/VcComboBox.h"
#include "controls/combos/VcImageComboBox.h"
#include "controls/edits/VcEdits.h"
#include "controls/flat/FlatEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcPanels.h"
#include "model/Source.h"
#include "model/StrUtils.h"
#include "platform/CodePage.h"

#include <QGridLayout>

namespace app {

namespace {

// Expects `typed` with its blanks already removed. The explanation is added only when the two
// spellings differ: "101" against a stored "0101" gets it, "101" against " 101 " does not.
QString SameLineNumberText(const std::string& typed, const std::string& other)
{
    QString text = QStringLiteral("Линия с номером ") + Q(model::Trim(other))
        + QStringLiteral(" уже есть у этого источника питания");
    if (model::RemoveBlanks(other) != typed)
        text += QStringLiteral(" (номера ") + Q(typed) + QStringLiteral(" и ") + Q(model::RemoveBlanks(other))
            + QStringLiteral(" в проекте не различаются: нули в начале номера не сохраняются)");
    return text + QStringLiteral(".");
}

} // namespace

TFormLine::TFormLine(TDialogContext& context, QWidget* parent)
    : QDialog(parent)
    , context_(context)
{
    setWindowTitle(QStringLiteral("Линия"));
    auto* layout = new QGridLayout(this);

    auto* sourceGroup = NewGroup(QStringLiteral("Источник питания"), this);
    auto* sl = new QHBoxLayout(sourceGroup);
    ComboBoxSrc = new TVcComboBox(sourceGroup);
    ComboBoxSrc->SetStyle(TComboBoxStyle::csDropDownList);
    sl->addWidget(ComboBoxSrc);
    layout->addWidget(sourceGroup, 0, 0);

    auto* nameGroup = NewGroup(QStringLiteral("Дистпетчерский номер линии"), this);
    auto* nl = new QHBoxLayout(nameGroup);
    LineName = new TVcEdit(nameGroup);
    // Its label is the group's title: no label of its own stands beside it.
    LineName->setAccessibleName(nameGroup->GetCaption());
    // The note beside it is its description: a screen reader read it as a
    // label of nothing.
    auto* note = NewLabel(QStringLiteral("(до 9 символов)"), nameGroup);
    LineName->setAccessibleDescription(QStringLiteral("до 9 символов"));
    nl->addWidget(LineName);
    nl->addWidget(note);
    layout->addWidget(nameGroup, 1, 0);

    auto* posGroup = NewGroup(QStringLiteral("Расположение на схеме"), this);
    auto* pl = new QGridLayout(posGroup);
    pl->addWidget(NewLabel(QStringLiteral("X"), posGroup), 0, 0);
    pX = NewIntEdit(posGroup);
    pl->addWidget(pX, 0, 1);
    pl->addWidget(NewLabel(QStringLiteral("Y"), posGroup), 0, 2);
    pY = NewIntEdit(posGroup);
    pl->addWidget(pY, 0, 3);
    pl->addWidget(NewLabel(QStringLiteral("Направление"), posGroup), 0, 4);
    dd = NewDirectionCombo(posGroup);
    pl->addWidget(dd, 0, 5);
    layout->addWidget(posGroup, 2, 0);

    Buttons = NewOkCancel(this, layout, 3, 1);
    Buttons.Ok->OnClick = [this](QObject*) { OkClick(); };
    // Kept up to date while the dialog is open, so that OkClick looks for an equal number in the
    // source now chosen and not in the one first shown.
    ComboBoxSrc->OnChange = [this](QObject*) { sourceIndex_ = ComboBoxSrc->GetItemIndex(); };
    FocusFirstFieldOnShow(*this, [this] { return LineName; });
    resize(380, 250);
}

void TFormLine::ShowElement(
    const model::TLine& line, const model::TSourceList& sources, int sourceIndex, bool enableSource)
{
    // Filled in the order of the list, so an item's index is also the index of its source; OkClick
    // relies on this when it looks the source up.
    ComboBoxSrc->ClearItems();
    for (int i = 0; i < sources.GetCount(); ++i)
        ComboBoxSrc->Add(Q(sources.Items(i).Name.str()));
    ComboBoxSrc->SetItemIndex(sourceIndex);
    ComboBoxSrc->setEnabled(enableSource);
    sourceIndex_ = sourceIndex;
    line_ = &line;
    sources_ = &sources;
    // Must come before the fields are filled: it gives back ranges widened for the previous line
    // and removes a direction item added for it.
    loaded_.Clear();
    loaded_.ShowText(LineName, Q(line.Name.str()));
    loaded_.ShowNumber(pX, line.DrawItem.X);
    loaded_.ShowNumber(pY, line.DrawItem.Y);
    // A direction outside the combo's items gets an extra item showing its number, so it is
    // neither lost nor replaced by another.
    loaded_.ShowIndex(dd, line.DrawItem.Direction);
}

// Writes only fields whose shown text differs from what ShowElement put there, so untouched values
// stay exactly as the model holds them. A field that was never loaded counts as changed, so
// without ShowElement everything would be written.
void TFormLine::StoreElement(model::TLine& line) const
{
    if (loaded_.Changed(LineName))
        line.Name = S(LineName->GetText());
    if (loaded_.Changed(pX))
        line.DrawItem.X = pX->GetValue();
    if (loaded_.Changed(pY))
        line.DrawItem.Y = pY->GetValue();
    // With nothing selected the index is -1, which is stored as direction 0.
    if (loaded_.Changed(dd))
        line.DrawItem.Direction = static_cast<std::int8_t>(std::max(0, dd->GetItemIndex()));
}

void TFormLine::StoreEdited(model::TLine& line, model::TSourceList& sources) const
{
    // Copied before StoreElement overwrites it; afterwards the modes that use the old name could
    // no longer be found.
    const std::string oldName = line.Name.str();
    StoreElement(line);
    // The name is read back from the line and not from the field, so the section and the modes get
    // exactly what the line holds. A line without sections has nothing to update.
    if (line.Parcels.GetCount() > 0)
        line.Parcels.Items(0).StartName = line.Name.str();
    sources.FollowLineRenames({ { oldName, line.Name.str() } });
}

void TFormLine::OkClick()
{
    const QString name = LineName->GetText();
    // Lines are told apart as the project file reads their names back (blanks
    // removed, leading zeros dropped): a second "0101" beside "101" was
    // accepted, and after a save and an open its mode calculated the other
    // line. The name is kept at its model width.
    const std::string kept
        = model::RemoveBlanks(platform::Utf8Left(S(name), decltype(model::TLine::Name)::MaxLength));
    // Holds the first problem found with the number: the later tests run only while it is empty,
    // so the field gets one message.
    QString problem;
    if (kept.empty())
        problem = QStringLiteral("Введите номер линии.");
    else if (sources_ && sourceIndex_ >= 0 && sourceIndex_ < sources_->GetCount()) {
        const model::TLineList& lines = sources_->Items(sourceIndex_).Lines;
        if (const auto alike = lines.IndexesAlike(kept, line_); !alike.empty())
            problem = SameLineNumberText(kept, lines.Items(alike.front()).Name.str());
    }
    // Operating modes keep the line's name on a line of their own followed by
    // ";" and the scheme position.
    if (problem.isEmpty())
        problem = NameStorageProblem(name, QStringLiteral("номер линии"));
    // The limit its label states.
    if (problem.isEmpty() && loaded_.Changed(LineName))
        problem = TextLengthProblem(name, QStringLiteral("Дистпетчерский номер линии"), NameTypedLength);
    TFieldCheck check;
    check.Field(LineName, problem);
    // A position left as loaded is not checked, so an unusual value already in the project does
    // not stop the user from changing another field.
    for (auto [edit, caption] : { std::pair { pX, "X" }, std::pair { pY, "Y" } })
        if (loaded_.Changed(edit))
            check.Field(edit, WholeNumberProblem(*edit, QString::fromLatin1(caption), SchemePositions()));
    check.Refuse(*this);
}

} // namespace app
