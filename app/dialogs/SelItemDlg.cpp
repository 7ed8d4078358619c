/*
 * Builds a fixed-size tool window with five kind choices, four arrow buttons, OK and Cancel, and
 * keeps the answer as two numbers, kind and direction. The caller sets the choices with SetChoices
 * and the place with ShowAt before showing it. OK and the arrows both take the marked kind through
 * ReadKind and close with result 1; an arrow first stores its tag as the direction. Button ties
 * each kind number to its radio button for the focus rule, SetChoices and ReadKind.
 */
#include "app/dialogs/SelItemDlg.h"

#include "app/dialogs/DialogParts.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/panels/VcPanels.h"

#include <algorithm>

TSelItemDlg::TSelItemDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("SelItemDlg"));
    setWindowTitle(QStringLiteral("Элемент схемы"));
    int top = 8;
    // Each call moves `top` down by 22, so the five radios must be made in the order they are to
    // stand. Starting from 8 they leave `top` at 118, and the group box goes 2 below that.
    auto radio = [&](const char* name, const QString& caption) {
        auto* b = new TVcRadioButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->SetAutoSize(false);
        b->SetCaption(caption);
        b->setGeometry(12, top, 196, 17);
        top += 22;
        return b;
    };
    rbPLineNew = radio("rbPLineNew", QStringLiteral("Новый источник питания"));
    rbPLineCur = radio("rbPLineCur", QStringLiteral("Выбрать источник питания"));
    rbKnot = radio("rbKnot", QStringLiteral("Узел"));
    rbTP = radio("rbTP", QStringLiteral("Нагрузка"));
    rbReserve = radio("rbReserve", QStringLiteral("Участок резервирования"));
    rbPLineNew->SetChecked(true);

    GroupBoxDirection = new TVcGroupBox(this);
    GroupBoxDirection->setObjectName(QStringLiteral("GroupBoxDirection"));
    GroupBoxDirection->SetCaption(QStringLiteral("Направление"));
    GroupBoxDirection->setGeometry(8, top + 2, 204, 62);
    static const char* const names[4] = { "BtnRight", "BtnBottom", "BtnLeft", "BtnTop" };
    // The arrows stand in the order right, down, left, up; a screen reader
    // reads them by these names, as the pictures say nothing to it.
    const QString spoken[4] = { QStringLiteral("Вправо"), QStringLiteral("Вниз"), QStringLiteral("Влево"),
        QStringLiteral("Вверх") };
    // The index serves as tag, arrow picture and reported direction at once, so all the arrays
    // here must keep one order. The buttons start at 12, 58, 104 and 150; the last ends at 190,
    // inside the box's width of 204.
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new TVcBitBtn(GroupBoxDirection);
        b->setObjectName(QString::fromLatin1(names[tag]));
        b->setAccessibleName(spoken[tag]);
        b->SetTag(tag);
        b->SetLayout(TButtonLayout::blGlyphBottom);
        b->SetGlyph(app::ArrowGlyph(tag));
        b->setGeometry(12 + tag * 46, 22, 40, 32);
        b->OnClick = [this](QObject* sender) { DirectionClick(static_cast<TVcBitBtn*>(sender)->GetTag()); };
        BtnDirection[tag] = b;
    }

    // Repeats the group box's gap and height and adds 10 below it: 118 becomes 192 for the
    // buttons, and the window ends up 229 high.
    top += 2 + 62 + 10;
    BitBtnOk = new TVcBitBtn(this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->SetCaption(QStringLiteral("OK"));
    BitBtnOk->SetDefault(true);
    BitBtnOk->SetGlyph(TVcBitBtn::KindGlyph(TBitBtnKind::bkOK));
    BitBtnOk->setGeometry(16, top, 88, 27);
    BitBtnOk->OnClick = [this](QObject*) { OkClick(); };
    BitBtnCancel = new TVcBitBtn(this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Set as the window's layout stores it: the caption, then the kind.
    BitBtnCancel->BeginLoading();
    BitBtnCancel->SetCaption(QStringLiteral("Отмена"));
    BitBtnCancel->SetKind(TBitBtnKind::bkCancel);
    BitBtnCancel->Loaded();
    BitBtnCancel->setGeometry(116, top, 88, 27);
    setFixedSize(220, top + 27 + 10);
    // Every showing starts on the choice marked, with OK the default: the
    // keyboard once stayed on the button last used, so after one "Отмена"
    // Enter cancelled the next creation without a word.
    app::FocusFirstFieldOnShow(*this, [this]() -> QWidget* {
        // A marked choice that is disabled is passed over for the first enabled one; with all of
        // them disabled the result is null.
        TVcRadioButton* first = nullptr;
        for (int kind : { kNewSource, kCurrentSource, kKnot, kLoad, kReserve }) {
            TVcRadioButton* b = Button(kind);
            if (b->isEnabled() && b->GetChecked())
                return b;
            if (!first && b->isEnabled())
                first = b;
        }
        return first;
    });
}

TVcRadioButton* TSelItemDlg::Button(int kind) const
{
    switch (kind) {
    case kNewSource:
        return rbPLineNew;
    case kCurrentSource:
        return rbPLineCur;
    case kKnot:
        return rbKnot;
    case kLoad:
        return rbTP;
    case kReserve:
        return rbReserve;
    default:
        return nullptr;
    }
}

void TSelItemDlg::ShowAt(QPoint screenPoint)
{
    move(screenPoint);
    // Without this reset a plain OK would still report the arrow of an earlier showing. The kind
    // is left alone until ReadKind.
    direction_ = -1;
}

void TSelItemDlg::SetChoices(std::initializer_list<int> enabled, int marked)
{
    for (int kind : { kNewSource, kCurrentSource, kKnot, kLoad, kReserve }) {
        TVcRadioButton* b = Button(kind);
        // Enabling and marking are independent: `marked` is not looked up in `enabled`, and a
        // `marked` that matches no kind clears every mark.
        b->setEnabled(std::find(enabled.begin(), enabled.end(), kind) != enabled.end());
        b->SetChecked(kind == marked);
    }
}

void TSelItemDlg::ReadKind()
{
    // In this order, the last marked one wins.
    for (int kind : { kNewSource, kCurrentSource, kKnot, kLoad, kReserve })
        if (Button(kind)->GetChecked())
            kind_ = kind;
}

void TSelItemDlg::OkClick()
{
    ReadKind();
    done(1);
}

void TSelItemDlg::DirectionClick(int tag)
{
    direction_ = tag;
    ReadKind();
    done(1);
}
