/*
 * Builds and runs the open and save form: a combo, a tree and a list that follow one folder, a
 * name edit, a type combo and a bar of place buttons. The constructor creates and links the
 * controls; showEvent then runs DoShowSteps, which sets captions, measures the layout, picks the
 * start folder and raises shown_, the flag that lets the list's and the keys' handlers act. The
 * list's folder is the form's folder: buttons and places move the list, and its change handlers
 * report back. Accepting goes through done to FormCloseQuery, which hands the typed text to
 * CheckFileNames with the form itself as host. A refusal leaves the form open with no chosen
 * files.
 */
#include "shellctrls/dialogs/VcShellOpenForm.h"

#include "shellctrls/shell/VcFileSystem.h"
#include "shellctrls/shell/VcShellConsts.h"
#include "shellctrls/shell/VcShellIcons.h"
#include "shellctrls/shell/VcShellLocator.h"
#include "shellctrls/shell/VcShellUtils.h"
#include "shellctrls/splitter/VcSplit.h"
#include "shellctrls/views/VcShellCombo.h"
#include "shellctrls/views/VcShellList.h"
#include "shellctrls/views/VcShellTree.h"

#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/combos/VcComboBox.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/VcAccessibility.h"
#include "controls/drawing/VcCommon.h"
#include "controls/edits/VcEdits.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcGrips.h"
#include "controls/panels/VcPanels.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include <unistd.h>

namespace {

using enum TVcOpenSaveOption;

// The client size that the coordinates in CreateControls are laid out for. FormResize recomputes
// panels, splitter and button column from the real size, so those coordinates mainly settle
// heights, rows and left edges.
constexpr int LayoutClientWidth = 552;
constexpr int LayoutClientHeight = 386;
constexpr int JumpsWidth = 105;
constexpr int GripSize = 13;
// Handed to OnHelp as its first argument by HelpClick, ahead of the form's help context.
constexpr int HelpContextCommand = 1;
// The list ends this far above the edits: the original measured the window
// with its frame and caption (34 pixels at the classic metrics) and left 8.
constexpr int ListToEditsGap = 5;

// The six glyphs of the tool buttons: up one level, desktop, new folder,
// tree, list, details.
QPixmap ToolGlyph(int index)
{
    // The picture is painted at run time on a transparent 16 by 16 ground. The index is the
    // position in imlToolbar_, so the cases must keep the order of the image numbers given to
    // makeTool. An index outside 0 to 5 leaves the picture blank.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor folder(0xE8, 0xC0, 0x50);
    const QColor edge(0x80, 0x60, 0x10);
    const QColor ink(0x20, 0x20, 0x20);
    // Shared by "up one level" and "new folder"; each draws its own mark over the folder
    // afterwards, so the folder has to be painted first.
    const auto drawFolder = [&] {
        p.setPen(edge);
        p.setBrush(folder);
        p.drawRect(1, 5, 12, 8);
        p.drawRect(1, 3, 5, 2);
    };
    switch (index) {
    case 0: { // up one level
        drawFolder();
        p.setPen(QPen(QColor(0x10, 0x60, 0x10), 2));
        p.drawLine(10, 12, 10, 3);
        p.drawLine(7, 6, 10, 3);
        p.drawLine(13, 6, 10, 3);
        break;
    }
    case 1: // desktop: a screen on its foot
        p.setPen(ink);
        p.setBrush(QColor(0x30, 0x70, 0xC0));
        p.drawRect(1, 2, 13, 9);
        p.drawLine(7, 12, 8, 12);
        p.drawLine(4, 14, 11, 14);
        break;
    case 2: { // new folder: a folder and a star
        drawFolder();
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1));
        // Each array is one line as x1, y1, x2, y2. The four lines all cross at (12, 3), which
        // makes the star at the folder's upper right corner.
        for (const auto& [x1, y1, x2, y2] : { std::array { 12, 0, 12, 6 }, std::array { 9, 3, 15, 3 },
                 std::array { 10, 1, 14, 5 }, std::array { 14, 1, 10, 5 } })
            p.drawLine(x1, y1, x2, y2);
        break;
    }
    case 3: // tree: a root and two branches
        p.setPen(ink);
        p.setBrush(folder);
        p.drawRect(1, 1, 5, 4);
        p.drawRect(7, 6, 5, 3);
        p.drawRect(7, 11, 5, 3);
        p.drawLine(3, 5, 3, 12);
        p.drawLine(3, 7, 6, 7);
        p.drawLine(3, 12, 6, 12);
        break;
    case 4: // list: two columns of small items
        p.setPen(ink);
        for (int column : { 1, 9 })
            for (int row : { 2, 7, 12 }) {
                p.fillRect(column, row, 2, 2, QColor(0x30, 0x70, 0xC0));
                p.drawLine(column + 3, row + 1, column + 5, row + 1);
            }
        break;
    case 5: // details: rows with a column rule
        p.setPen(ink);
        for (int row : { 2, 6, 10, 14 }) {
            p.fillRect(1, row - 1, 2, 2, QColor(0x30, 0x70, 0xC0));
            p.drawLine(4, row, 8, row);
            p.drawLine(10, row, 14, row);
        }
        break;
    default:
        break;
    }
    return pixmap;
}

// "$NAME" and "${NAME}" replaced by the environment's values.
QString ExpandEnvironment(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "$" that is the last character has no name after it and is copied as it stands.
        if (text[i] != u'$' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        qsizetype start = i + 1;
        qsizetype end = start;
        const bool braced = text[start] == u'{';
        if (braced) {
            // Without a closing brace the rest of the text, "$" included, is copied unchanged and
            // the scan ends: "a${B" stays "a${B".
            end = text.indexOf(u'}', start);
            if (end < 0) {
                out += text.mid(i);
                break;
            }
            out += QString::fromLocal8Bit(qgetenv(text.mid(start + 1, end - start - 1).toLocal8Bit()));
            // `end` is the closing brace; the loop's own step moves past it. The inserted value is
            // not scanned again, so a "$" inside it stays text.
            i = end;
            continue;
        }
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
            ++end;
        // No name character follows, as in "$/x": the "$" is kept and the next round copies the
        // "/".
        if (end == start) {
            out += text[i];
            continue;
        }
        // An unset variable gives empty bytes, so its name simply vanishes from the result.
        out += QString::fromLocal8Bit(qgetenv(text.mid(start, end - start).toLocal8Bit()));
        // One less than `end`, because the loop adds one. In "$HOME/x" the name runs from 1 to 5,
        // i becomes 4, and the next round starts at 5 with the "/".
        i = end - 1;
    }
    return out;
}

// Only the letters a to z are raised, as the original compared folder paths.
QByteArray UpperAscii(QByteArray text)
{
    // Works on a copy of the caller's bytes. Bytes outside a to z stay as they are, so a
    // multi-byte UTF-8 character in a path is not damaged.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A hint "short|long": the tooltip and the screen reader's name take the short part.
void SetToolHint(TVcToolButton& button, const QString& hint)
{
    button.SetHint(hint);
    // Text without a bar serves whole as the tooltip and leaves the status tip and the description
    // empty; "List|Shows names" gives the tooltip "List" and the status tip "Shows names".
    const qsizetype bar = hint.indexOf(u'|');
    button.setToolTip(bar < 0 ? hint : hint.left(bar));
    button.setStatusTip(bar < 0 ? QString() : hint.mid(bar + 1));
    button.setAccessibleName(button.toolTip());
    button.setAccessibleDescription(button.statusTip());
}

// The name a screen reader gives a control that a label names: the label's
// caption without its accelerator and colon.
QString LabelName(const QString& caption)
{
    // Blanks are trimmed before the colon is looked for, so that a colon followed by a blank is
    // still the last character. "Look &in:" becomes "Look in".
    QString name = StripAccelChars(caption).trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

// `caption` and `hint` are string ids. Unlike SetToolHint this uses the hint whole, for the status
// tip and the tooltip alike.
void SetMenuText(QAction* action, int caption, int hint)
{
    action->setText(LoadShellStr(caption));
    action->setStatusTip(LoadShellStr(hint));
    action->setToolTip(LoadShellStr(hint));
}

// The folder part of a typed text (up to its last "/") and the name after it.
void SplitFolderAndName(const QString& text, QString& folder, QString& name)
{
    // "/tmp/a.txt" gives "/tmp/" and "a.txt"; "/tmp/" gives an empty name; "a.txt" gives an empty
    // folder. `folder` is written before `text` is read again for the name, so it must not be the
    // same string as `text`.
    const qsizetype slash = text.lastIndexOf(u'/');
    folder = slash < 0 ? QString() : text.left(slash + 1);
    name = slash < 0 ? text : text.mid(slash + 1);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

TVcShellOpenSaveForm::TVcShellOpenSaveForm(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("VcShellOpenSaveForm"));
    setWindowTitle(QStringLiteral("Open"));
    setFont(MakeFont(QStringLiteral("MS Sans Serif"), -11));
    resize(LayoutClientWidth, LayoutClientHeight);
    // The controls must exist before FormCreate fills the place buttons and FormResize arranges
    // the panels. The size grip comes after them, and FormResize then puts it in the corner.
    CreateControls();
    FormCreate();
    sizeGrip_ = new TVcSizeGrip(this);
    sizeGrip_->setObjectName(QStringLiteral("SizeGrip"));
    sizeGrip_->resize(GripSize, GripSize);
    FormResize();
}

// A form destroyed while still shown does not reach its own hideEvent, since that part of the
// object is gone when the base destructor runs; the application's filter is therefore taken off
// here as well. The application object must still exist at this point.
TVcShellOpenSaveForm::~TVcShellOpenSaveForm()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

// Creates the controls with their fixed names and first coordinates and ties their events to the
// form. Most texts set here are placeholders until LoadCaptions replaces them at showing, and the
// menu items start without text for the same reason.
void TVcShellOpenSaveForm::CreateControls()
{
    const auto makePanel = [this](QWidget* parent, const char* name) {
        auto* panel = new TVcPanel(parent);
        panel->setObjectName(QLatin1String(name));
        panel->SetBorderOuter(TFrameStyleEx::fsNone);
        panel->SetBorderInner(TFrameStyleEx::fsNone);
        return panel;
    };
    pnlJumps_ = makePanel(this, "PnlJumps");
    pnlWork_ = makePanel(this, "PnlWork");

    // Button k belongs to places_[k]. The tops are 39, 104, 169, 234 and 299. They share group 10
    // and may all be up, because the current folder need not be one of the places.
    for (int k = 0; k < 5; ++k) {
        auto* button = new TVcToolButton(pnlJumps_);
        button->setObjectName(QStringLiteral("btnPlace%1").arg(k));
        button->setGeometry(8, 39 + 65 * k, 87, 65);
        button->SetUseToolbarButtonSize(false);
        button->SetGroupIndex(10);
        button->SetAllowAllUp(true);
        button->SetLayout(TButtonLayout::blGlyphTop);
        button->SetShowCaption(true);
        button->SetTag(k);
        button->OnClick = [this, k](QObject*) { BtnPlaceClick(k); };
        btnPlace_.push_back(button);
    }
    lblLookIn_ = new TVcLabel(pnlJumps_);
    lblLookIn_->setObjectName(QStringLiteral("lblLookIn"));
    // The label keeps a fixed width so that right alignment has an edge to align to, 8 pixels
    // before the work panel.
    lblLookIn_->SetAutoSize(false);
    lblLookIn_->SetAlignment(TAlignment::taRightJustify);
    lblLookIn_->setGeometry(0, 12, JumpsWidth - 8, 15);
    lblLookIn_->SetCaption(QStringLiteral("Look &in:"));

    shellCombo_ = new TVcShellCombo(pnlWork_);
    shellCombo_->setObjectName(QStringLiteral("ShellCombo"));
    shellCombo_->setGeometry(0, 8, 253, 23);
    shellCombo_->SetDropDownCount(16);
    shellCombo_->SetOptions(TVcShellComboOptions { TVcShellComboOption::scoAutofill });
    lblLookIn_->SetFocusControl(shellCombo_);

    // The positions in this list are the image numbers makeTool is given below, 0 for "up one
    // level" to 5 for details.
    imlToolbar_ = new TImageList(this, 16, 16);
    for (int i = 0; i < 6; ++i)
        imlToolbar_->Add(ToolGlyph(i));
    const auto makeTool = [this](const char* name, int left, int image) {
        auto* button = new TVcToolButton(pnlWork_);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, 8, 23, 23);
        button->SetUseToolbarButtonSize(false);
        button->SetImages(imlToolbar_);
        button->SetImageIndex(image);
        return button;
    };
    btnUpOneLevel_ = makeTool("btnUpOneLevel", 268, 0);
    btnShowDesktop_ = makeTool("btnShowDesktop", 299, 1);
    // The one hint the texts table lacks.
    SetToolHint(*btnShowDesktop_,
        ShellLanguage() == TVcShellLanguage::slRussian ? QStringLiteral("Показать рабочий стол")
                                                       : QStringLiteral("Show Desktop"));
    btnCreateNewFolder_ = makeTool("btnCreateNewFolder", 330, 2);
    btnShowTree_ = makeTool("btnShowTree", 361, 3);
    // Alone in its group and allowed to be up, the button works as a switch; its click handler
    // passes the down state to ShowTreePane as the wanted state of the pane.
    btnShowTree_->SetGroupIndex(2);
    btnShowTree_->SetAllowAllUp(true);
    btnList_ = makeTool("btnList", 392, 4);
    btnList_->SetGroupIndex(1);
    // ViewBtnClick casts the tag to the list's view style and compares it with the data of the
    // view menu's items, so buttons, menu items and enum must use the same numbers.
    btnList_->SetTag(2);
    btnList_->SetDown(true);
    btnDetails_ = makeTool("btnDetails", 415, 5);
    btnDetails_->SetGroupIndex(1);
    btnDetails_->SetTag(3);
    // The tool buttons steer the list's folder, not the combo or the tree; those two follow
    // through their links with the list.
    btnUpOneLevel_->OnClick = [this](QObject*) { shellList_->GoUp(1); };
    btnShowDesktop_->OnClick = [this](QObject*) { shellList_->Folder()->SetSpecialFolder(sfDesktop); };
    btnCreateNewFolder_->OnClick = [this](QObject*) { CreateNewFolder(); };
    btnShowTree_->OnClick = [this](QObject*) { ShowTreePane(btnShowTree_->GetDown()); };
    btnList_->OnClick = [this](QObject*) { ViewBtnClick(btnList_->GetTag()); };
    btnDetails_->OnClick = [this](QObject*) { ViewBtnClick(btnDetails_->GetTag()); };

    splitter_ = new TVcSplitter(pnlWork_);
    splitter_->setObjectName(QStringLiteral("VcSplitter1"));
    splitter_->setGeometry(0, 39, 441, 256);
    splitter_->SetSplitterWidth(7);
    splitter_->SetHotSpotVisible(true);
    splitter_->RequestPosition(160);
    // Makes the child fill its pane without margins. The layout belongs to the pane, so only the
    // splitter has to be placed by FormResize.
    const auto fill = [](QWidget* pane, QWidget* child) {
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    };
    shellTree_ = new TVcShellTree(splitter_->UpperLeftPane());
    shellTree_->setObjectName(QStringLiteral("ShellTree"));
    fill(splitter_->UpperLeftPane(), shellTree_);
    shellTree_->setDragEnabled(true);
    shellTree_->setAutoScroll(true);
    // The selected folder stays framed while the list has the focus.
    shellTree_->SetHideSelection(false);
    shellTree_->setIndentation(19);
    shellTree_->SetOptions(
        TVcShellTreeOptions { TVcShellTreeOption::stoAutoFill, TVcShellTreeOption::stoDefaultKeyHandling,
            TVcShellTreeOption::stoContextMenus, TVcShellTreeOption::stoDynamicRefresh });
    shellTree_->OnChange = [](QObject*, const QModelIndex&) {};
    shellList_ = new TVcShellList(splitter_->LowerRightPane());
    shellList_->setObjectName(QStringLiteral("ShellList"));
    fill(splitter_->LowerRightPane(), shellList_);
    shellList_->SetViewStyle(TVcCustomListView::TViewStyle::vsList);
    shellList_->SetOptions(
        TVcShellListOptions { TVcShellListOption::sloAutoFill, TVcShellListOption::sloDefaultKeyHandling,
            TVcShellListOption::sloContextMenus, TVcShellListOption::sloDynamicRefresh });
    shellList_->OnChange = [this](QObject*) { ShellListChange(); };
    shellList_->OnFolderChanged = [this](QObject*) { ShellListFolderChanged(); };
    // Opening a file in the list (double click, Enter) accepts the form,
    // subject to the close check.
    shellList_->OnDblClickOpen = [this](QObject*, bool& handled) {
        handled = true;
        // btnOpen_ is created further down, so an open that arrived before then would find no
        // button.
        if (btnOpen_)
            btnOpen_->Click();
    };
    // While the tree is hidden the combo leads the list directly. ShowTreePane replaces this link
    // by combo to tree to list, and restores it on hiding.
    shellCombo_->SetShellList(shellList_);
    splitter_->GetUpperLeft()->SetVisible(false);

    pnlEdits_ = makePanel(pnlWork_, "PnlEdits");
    lblFileName_ = new TVcLabel(pnlEdits_);
    lblFileName_->setObjectName(QStringLiteral("lblFileName"));
    lblFileName_->move(0, 9);
    lblFileName_->SetCaption(QStringLiteral("File &name:"));
    lblFilesOfType_ = new TVcLabel(pnlEdits_);
    lblFilesOfType_->setObjectName(QStringLiteral("lblFilesOfType"));
    lblFilesOfType_->move(0, 37);
    lblFilesOfType_->SetCaption(QStringLiteral("Files of &type:"));
    edtFileName_ = new TVcEdit(pnlEdits_);
    edtFileName_->setObjectName(QStringLiteral("edtFileName"));
    edtFileName_->setGeometry(80, 6, 277, 21);
    // Notes whether the text is the user's own. Texts the form writes itself are bracketed by
    // settingName_, and texts set before showing come while shown_ is false; neither counts as
    // typing.
    edtFileName_->OnChange = [this](QObject*) {
        if (shown_ && !settingName_)
            nameFromList_ = false;
    };
    cbxFileName_ = new TVcComboBox(pnlEdits_);
    cbxFileName_->setObjectName(QStringLiteral("cbxFileName"));
    cbxFileName_->setGeometry(80, 6, 277, 21);
    cbxFileName_->setVisible(false);
    cbxFileName_->setFocusPolicy(Qt::NoFocus);
    cbxFileTypes_ = new TVcComboBox(pnlEdits_);
    cbxFileTypes_->setObjectName(QStringLiteral("cbxFileTypes"));
    cbxFileTypes_->SetStyle(TComboBoxStyle::csDropDownList);
    cbxFileTypes_->setGeometry(80, 34, 277, 21);
    cbxFileTypes_->OnSelEndOk = [this](QObject*) { CbxFileTypesSelEndOk(); };
    // Needed for the down arrow, which the form's eventFilter turns into opening the type list.
    cbxFileTypes_->installEventFilter(this);
    lblFileName_->SetFocusControl(edtFileName_);
    lblFilesOfType_->SetFocusControl(cbxFileTypes_);
    btnOpen_ = new TVcBitBtn(pnlEdits_);
    btnOpen_->setObjectName(QStringLiteral("btnOpen"));
    btnOpen_->setGeometry(364, 5, 75, 25);
    btnOpen_->SetCaption(QStringLiteral("&Open"));
    btnOpen_->SetDefault(true);
    btnOpen_->SetModalResult(mrOk);
    btnCancel_ = new TVcBitBtn(pnlEdits_);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setGeometry(364, 33, 75, 25);
    btnCancel_->SetCaption(QStringLiteral("Cancel"));
    btnCancel_->SetCancel(true);
    btnCancel_->SetModalResult(mrCancel);
    chkReadOnly_ = new TVcCheckBox(pnlEdits_);
    chkReadOnly_->setObjectName(QStringLiteral("chkReadOnly"));
    chkReadOnly_->setGeometry(80, 60, 200, 17);
    chkReadOnly_->SetCaption(QStringLiteral("Open as &read-only"));
    // Keeps osoReadOnly in options_ equal to the box. SetOptions sets the box from the same
    // option, so a click event raised by that changes nothing.
    chkReadOnly_->OnClick = [this](QObject*) {
        if (chkReadOnly_->GetChecked())
            options_.Include(osoReadOnly);
        else
            options_.Exclude(osoReadOnly);
    };
    btnHelp_ = new TVcBitBtn(pnlEdits_);
    btnHelp_->setObjectName(QStringLiteral("btnHelp"));
    btnHelp_->setGeometry(364, 60, 75, 25);
    btnHelp_->SetCaption(QStringLiteral("&Help"));
    btnHelp_->setVisible(false);
    btnHelp_->OnClick = [this](QObject*) { HelpClick(); };

    lvPopup_ = new QMenu(this);
    lvPopup_->setObjectName(QStringLiteral("LvPopup"));
    view1Mitm_ = lvPopup_->addMenu(QStringLiteral("&View"));
    view1Mitm_->setObjectName(QStringLiteral("View1Mitm"));
    auto* viewGroup = new QActionGroup(this);
    // The numbers are view styles, as in the button tags. Only 2 and 3 are enabled, and 2 starts
    // checked to agree with the vsList style and btnList_. viewItems_ must keep this order, since
    // LoadCaptions addresses the items by position.
    for (const auto& [name, tag] : { std::pair { "LargeIcons1Mitm", 0 }, std::pair { "Smallicons1MItm", 1 },
             std::pair { "List1Mitm", 2 }, std::pair { "Details1Mitm", 3 } }) {
        QAction* item = view1Mitm_->addAction(QString());
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setData(tag);
        item->setChecked(tag == 2);
        item->setEnabled(tag >= 2);
        viewGroup->addAction(item);
        // The number is copied into the handler, as the loop's variable does not outlive its
        // round.
        connect(item, &QAction::triggered, this, [this, tag = tag] { ViewBtnClick(tag); });
        viewItems_.push_back(item);
    }
    lvPopup_->addSeparator();
    paste1Mitm_ = lvPopup_->addAction(QString());
    paste1Mitm_->setObjectName(QStringLiteral("Paste1Mitm"));
    connect(paste1Mitm_, &QAction::triggered, this,
        [this] { shellList_->InvokeVerbOnSelection(QStringLiteral("paste")); });
    lvPopup_->addSeparator();
    new1Mitm_ = lvPopup_->addMenu(QStringLiteral("Ne&w"));
    new1Mitm_->setObjectName(QStringLiteral("New1Mitm"));
    folder1Mitm_ = new1Mitm_->addAction(QString());
    folder1Mitm_->setObjectName(QStringLiteral("Folder1Mitm"));
    connect(folder1Mitm_, &QAction::triggered, this, [this] { CreateNewFolder(); });
    lvPopup_->addSeparator();
    properties1Mitm_ = lvPopup_->addAction(QString());
    properties1Mitm_->setObjectName(QStringLiteral("Properties1Mitm"));
    connect(properties1Mitm_, &QAction::triggered, this,
        [this] { shellList_->InvokeVerbOnSelection(QStringLiteral("properties")); });
    // The list's background menu; its rows show the shell's.
    shellList_->SetPopupMenu(lvPopup_);

    // The tab order of the layout: the edits first, then the buttons, the look-in box and the views.
    setTabOrder(edtFileName_, cbxFileTypes_);
    // Each call puts its second widget directly after its first, so the pairs have to run as one
    // chain; another order would break the sequence already built.
    setTabOrder(cbxFileTypes_, chkReadOnly_);
    setTabOrder(chkReadOnly_, btnOpen_);
    setTabOrder(btnOpen_, btnCancel_);
    setTabOrder(btnCancel_, btnHelp_);
    setTabOrder(btnHelp_, shellCombo_);
    setTabOrder(shellCombo_, shellTree_);
    setTabOrder(shellTree_, shellList_);
    // The tree's pane starts hidden, so the tree takes no focus. ShowTreePane switches this policy
    // together with the pane.
    shellTree_->setFocusPolicy(Qt::NoFocus);
}

void TVcShellOpenSaveForm::FormCreate()
{
    for (TVcCustomPanel* panel : { pnlJumps_, pnlWork_ })
        panel->SetTransparent(false);
    TImageList* imlPlaces = GetSystemImageList(TVcSysImageSize::sisLarge);
    ReadPlaces();
    // There can be fewer places than buttons. With three places, buttons 0 to 2 get a caption and
    // an icon while 3 and 4 are hidden.
    for (size_t k = 0; k < btnPlace_.size(); ++k) {
        TVcToolButton* button = btnPlace_[k];
        button->SetImages(imlPlaces);
        if (k < places_.size()) {
            button->SetCaption(places_[k].DisplayName);
            button->SetImageIndex(places_[k].ImageIndex);
        } else {
            button->setVisible(false);
        }
    }
}

// Fills places_ from the user's settings or, when these hold no keys, from the built-in set. At
// most five entries result, without gaps: if only Place0 and Place2 can be used, they become
// entries 0 and 1 and so the first two buttons.
void TVcShellOpenSaveForm::ReadPlaces()
{
    places_.clear();
    const auto addSpecial = [this](int csidl) {
        const TItemIdList list = SpecialFolderPidl(csidl);
        // A folder this machine does not have cannot be a place.
        if (list.IsNil())
            return;
        TVcPlaceData place;
        place.CSIDL = csidl;
        place.DisplayName = PidlDisplayName(list);
        // A folder whose item list yields no name of its own gets the shell's normal display name
        // instead, so that its button is not left without text.
        if (place.DisplayName.isEmpty())
            place.DisplayName = GetDisplayName(nullptr, list, TVcDisplayNameKind::snkNormal);
        place.ImageIndex = SpecialFolderImageIndex(csidl, iiLargeIcon);
        places_.push_back(std::move(place));
    };
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Microsoft"),
        QStringLiteral("Windows"));
    settings.beginGroup(QStringLiteral("CurrentVersion/Policies/Comdlg32/Placesbar"));
    // Any key in the group turns the built-in places off, even one that yields no usable place;
    // the bar can then be empty.
    if (settings.childKeys().isEmpty()) {
        // The places this system has in place of recent documents, desktop,
        // documents, computer and network: home, the desktop, documents,
        // the file-system root and the public share.
        for (int csidl : { sfProfile, sfDesktop, sfPersonal, sfDrives, sfCommonDocuments })
            addSpecial(csidl);
        return;
    }
    for (int i = 0; i < 5; ++i) {
        const QVariant value = settings.value(QStringLiteral("Place%1").arg(i));
        if (!value.isValid())
            continue;
        bool isNumber = false;
        // A value that is a whole number names a special folder, anything else is a path: "5" goes
        // to addSpecial, "$HOME/src" is expanded and looked up.
        const int number = value.toString().trimmed().toInt(&isNumber);
        if (isNumber) {
            addSpecial(number);
            continue;
        }
        const QByteArray path = QFile::encodeName(ExpandEnvironment(value.toString()));
        const TItemIdList list = PathToPidl(path);
        // A path that gives no item list is left out, as addSpecial does with a special folder
        // that is not there.
        if (list.IsNil())
            continue;
        TVcPlaceData place;
        // A place of this kind is known by its Path; BtnPlaceClick and UpdatePlaceButtons use that
        // when CSIDL is sfNone.
        place.Path = path;
        const QByteArray name = vcfs::FileNamePart(path);
        // A path without a last component has no name to show, so the button takes the item list's
        // display name.
        place.DisplayName = name.isEmpty() ? PidlDisplayName(list) : QFile::decodeName(name);
        place.ImageIndex = PathImageIndex(path, iiLargeIcon);
        places_.push_back(std::move(place));
    }
}

// ---- Interfaces --------------------------------------------------------------------------------

QString TVcShellOpenSaveForm::GetFileName() const
{
    // While the form is shown the answer is the first path of the last check that passed, empty if
    // there was none. While it is hidden the answer is the text of the edit as it stands.
    if (shown_)
        return selectedFiles_.isEmpty() ? QString() : selectedFiles_.first();
    return edtFileName_->text();
}

void TVcShellOpenSaveForm::SetFileName(const QString& value)
{
    edtFileName_->SetText(value);
}

// The value is a row of pairs, caption then mask. "Text|*.txt|All|*" gives two types;
// "Text|*.txt|All" gives two as well, the second with an empty mask. typeMasks_ stays parallel to
// the combo's items, which ChosenTypeMask and CbxFileTypesSelEndOk rely on.
void TVcShellOpenSaveForm::SetFilter(const QString& value)
{
    filter_ = value;
    shellList_->SetFileFilter(value);
    cbxFileTypes_->clear();
    typeMasks_.clear();
    const QStringList fields = value.split(u'|');
    // Splitting an empty text still gives one empty field; the test of `value` keeps that from
    // becoming a blank type.
    for (qsizetype i = 0; i + 1 <= fields.size() && !value.isEmpty(); i += 2) {
        cbxFileTypes_->addItem(fields[i]);
        typeMasks_ << (i + 1 < fields.size() ? fields[i + 1] : QString());
    }
}

int TVcShellOpenSaveForm::GetFilterIndex() const
{
    // Counted from 1, so 0 means that no type is chosen, whether the combo is empty or its current
    // index is -1.
    return cbxFileTypes_->count() == 0 ? 0 : cbxFileTypes_->currentIndex() + 1;
}

void TVcShellOpenSaveForm::SetFilterIndex(int value)
{
    // The value counts from 1: 2 selects combo item 1 and applies its mask through
    // CbxFileTypesSelEndOk. The combo must already hold the types, so SetFilter has to come first.
    // A value out of range selects the first type.
    if (value >= 1 && value <= cbxFileTypes_->count()) {
        cbxFileTypes_->setCurrentIndex(value - 1);
        CbxFileTypesSelEndOk();
    } else if (cbxFileTypes_->count() > 0) {
        cbxFileTypes_->setCurrentIndex(0);
    }
}

void TVcShellOpenSaveForm::SetInitialDir(const QString& value)
{
    // The text is kept besides moving the list, because DoShowSteps sets the start folder anew at
    // each showing and lets this one win over a folder in the file name.
    initialDir_ = value;
    shellList_->Folder()->SetPathName(QFile::encodeName(value));
}

void TVcShellOpenSaveForm::SetOptions(TVcOpenSaveOptions value)
{
    options_ = value;
    // The views' present options are the starting point and only the mapped switches change, so
    // those set in CreateControls, such as automatic filling and context menus, survive.
    TVcShellTreeOptions tree = shellTree_->GetOptions();
    TVcShellListOptions list = shellList_->GetOptions();
    const auto mapTree = [&](TVcOpenSaveOption option, TVcShellTreeOption mapped) {
        if (value.Contains(option))
            tree.Include(mapped);
        else
            tree.Exclude(mapped);
    };
    const auto mapList = [&](TVcOpenSaveOption option, TVcShellListOption mapped) {
        if (value.Contains(option))
            list.Include(mapped);
        else
            list.Exclude(mapped);
    };
    mapTree(osoOleDrag, TVcShellTreeOption::stoOleDrag);
    mapTree(osoOleDrop, TVcShellTreeOption::stoOleDrop);
    mapTree(osoShowHidden, TVcShellTreeOption::stoShowHidden);
    mapList(osoOleDrag, TVcShellListOption::sloOleDrag);
    mapList(osoOleDrop, TVcShellListOption::sloOleDrop);
    mapList(osoShowHidden, TVcShellListOption::sloShowHidden);
    mapList(osoHideFoldersInListWhenTreeVisible, TVcShellListOption::sloHideFoldersWhenLinkedToTree);
    mapList(osoFilesCanBeFolders, TVcShellListOption::sloFilesCanBeFolders);
    shellTree_->SetOptions(tree);
    shellList_->SetOptions(list);
    shellList_->setSelectionMode(value.Contains(osoAllowMultiselect) ? QAbstractItemView::ExtendedSelection
                                                                     : QAbstractItemView::SingleSelection);
    // Whether the check box and the Help button are hidden also decides the height of the edits
    // panel, which DoShowSteps measures at the next showing.
    chkReadOnly_->setVisible(!value.Contains(osoHideReadOnly));
    chkReadOnly_->SetChecked(value.Contains(osoReadOnly));
    btnHelp_->setVisible(value.Contains(osoShowHelp));
}

int TVcShellOpenSaveForm::GetSplitterPos() const
{
    return splitter_->GetPosition();
}

void TVcShellOpenSaveForm::SetSplitterPos(int value)
{
    // A negative value means that no position is chosen: it is kept but not applied, and
    // ShowTreePane then uses 200.
    splitterPos_ = value;
    if (value >= 0)
        splitter_->RequestPosition(value);
}

void TVcShellOpenSaveForm::SetAcceptCaption(const QString& value)
{
    btnOpen_->SetCaption(value);
}

void TVcShellOpenSaveForm::SetLookInCaption(const QString& value)
{
    // LoadCaptions leaves this caption, the one of the file types and the accept button's alone,
    // so texts set before showing remain.
    lblLookIn_->SetCaption(value);
    shellCombo_->setAccessibleName(LabelName(value));
}

void TVcShellOpenSaveForm::SetFilesOfTypeCaption(const QString& value)
{
    lblFilesOfType_->SetCaption(value);
    cbxFileTypes_->setAccessibleName(LabelName(value));
}

void TVcShellOpenSaveForm::SetListItemFilter(TVcShAddItemEvent value)
{
    // Only the callback is replaced; nothing here reads the folder again.
    shellList_->OnAddItem = std::move(value);
}

void TVcShellOpenSaveForm::SetTreeItemFilter(TVcShAddItemEvent value)
{
    shellTree_->OnAddItem = std::move(value);
}

void TVcShellOpenSaveForm::ApplyFrameSettings(const TVcDialogFrameSettings& s)
{
    // Generic, so that one body serves the combos, the tree, the list and the edit; all it asks of
    // a control is these four setters.
    const auto frame = [&s](auto* control) {
        control->SetFrameColor(s.FrameColor);
        control->SetFrameStyle(s.FrameStyle);
        control->SetFramingPreference(s.FramingPreference);
        control->SetFrameVisible(s.FrameVisible);
    };
    frame(shellCombo_);
    frame(shellTree_);
    frame(shellList_);
    frame(cbxFileName_);
    frame(cbxFileTypes_);
    frame(edtFileName_);
}

void TVcShellOpenSaveForm::ApplyButtonSettings(const TVcDialogButtonSettings& s)
{
    const std::pair<TVcBitBtn*, TVcBitBtn::TBitBtnKind> buttons[]
        = { { btnOpen_, TVcBitBtn::TBitBtnKind::bkOK }, { btnCancel_, TVcBitBtn::TBitBtnKind::bkCancel },
              { btnHelp_, TVcBitBtn::TBitBtnKind::bkHelp } };
    for (const auto& [button, kind] : buttons) {
        button->SetColor(s.ButtonColor);
        // The glyph test makes a repeated call harmless: a button that already has a glyph is not
        // widened a second time. A button of 75 pixels becomes 95 once.
        if (s.ShowButtonGlyphs && button->GetGlyph().isNull()) {
            button->SetGlyph(TVcBitBtn::KindGlyph(kind));
            button->resize(button->width() + 20, button->height());
        }
    }
    // The check box shares the hot-track settings but not the colour and glyph above. The casts
    // give the four controls the one base type the list needs.
    for (TVcCustomButton* button :
        { static_cast<TVcCustomButton*>(btnOpen_), static_cast<TVcCustomButton*>(btnCancel_),
            static_cast<TVcCustomButton*>(btnHelp_), static_cast<TVcCustomButton*>(chkReadOnly_) }) {
        button->SetHotTrack(s.HotTrack);
        button->SetHighlightColor(s.HighlightColor);
        button->SetHotTrackColor(s.HotTrackColor);
        button->SetHotTrackColorType(s.HotTrackColorType);
    }
    // Wider buttons move the button column left and shorten the edits, which FormResize works out
    // from the width of btnOpen_.
    FormResize();
}

void TVcShellOpenSaveForm::ApplyToolButtonSettings(const TVcDialogToolButtonSettings& s)
{
    // A copy, so that adding the toolbar's buttons leaves btnPlace_ with the place buttons only.
    std::vector<TVcToolButton*> buttons = btnPlace_;
    buttons.insert(buttons.end(),
        { btnUpOneLevel_, btnShowDesktop_, btnCreateNewFolder_, btnShowTree_, btnList_, btnDetails_ });
    for (TVcToolButton* button : buttons) {
        button->SetGradientColorStyle(s.GradientColorStyle);
        button->SetSelectionColorStart(s.SelectionColorStart);
        button->SetSelectionColorStop(s.SelectionColorStop);
        button->SetSelectionFrameColor(s.SelectionFrameColor);
        button->SetVisualStyle(s.VisualStyle);
    }
}

QByteArray TVcShellOpenSaveForm::ListFolderPath() const
{
    return shellList_->Folder()->PathName();
}

QString TVcShellOpenSaveForm::CurrentFolder() const
{
    return QFile::decodeName(ListFolderPath());
}

bool TVcShellOpenSaveForm::TreeShown() const
{
    // Both parts count: the pane must be visible and the tree must lead the list. ShowTreePane
    // sets and undoes them together.
    return splitter_->GetUpperLeft()->GetVisible() && shellTree_->GetShellList() == shellList_;
}

// Does what a user would do: enter the text, press the accept button. An empty text keeps what the
// edit already holds. The file-name check runs inside done, so the answer is read afterwards from
// the form's state.
bool TVcShellOpenSaveForm::AcceptFileName(const QString& typed)
{
    if (!typed.isEmpty())
        edtFileName_->SetText(typed);
    btnOpen_->Click();
    // A refused check sets the result to mrNone and leaves the form open; success needs both the
    // mrOk result and a form that is gone from the screen.
    return result() == mrOk && !isVisible();
}

// ---- Show, hide, resize ------------------------------------------------------------------------

void TVcShellOpenSaveForm::showEvent(QShowEvent* event)
{
    if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter) {
        // On an available area of 1920 by 1040 the centre is (959, 519); a form of 552 by 386 has
        // its centre at (275, 192), so it moves to (684, 327).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The window manager's minimum tracking size counts the frame.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    setMinimumSize(
        MinTrackWidth - frame.left() - frame.right(), MinTrackHeight - frame.top() - frame.bottom());
    QDialog::showEvent(event);
    // DoShowSteps raises shown_ and hideEvent lowers it, so the steps run once for each showing.
    if (!shown_)
        DoShowSteps();
    // Once placed, the form keeps its place: later shows put it where it was.
    position_ = TPosition::poDesigned;
}

// Prepares one showing, in a fixed order: font and captions first because they decide label sizes,
// then the panel height, then the links between the views, then the start folder. shown_ is raised
// only after that, so the changes made on the way are not reported as the user's.
void TVcShellOpenSaveForm::DoShowSteps()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The override cursors form a stack, so this one must be taken off again on every way out, an
    // exception included; the destructor sees to that.
    struct RestoreCursor {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    setFont(MakeFont(LoadShellStr(ssFontName), -11));
    if (!options_.Contains(osoAllowTree)) {
        btnShowTree_->setVisible(false);
        // Closes the gap of the hidden tree button. At first the shift is 392 - 361 = 31, which
        // moves the list button to 361 and the details button to 384. At a later showing the list
        // button already stands at 361, the shift is 0 and nothing moves.
        const int shift = btnList_->x() - btnShowTree_->x();
        btnList_->move(btnList_->x() - shift, btnList_->y());
        btnDetails_->move(btnDetails_->x() - shift, btnDetails_->y());
    }
    LoadCaptions();
    // The panel ends 8 pixels below its lowest child that is not hidden. Cancel ends at 33 + 25 =
    // 58, so without check box and Help the height is 66; with Help, ending at 60 + 25 = 85, it is
    // 93. The 1 is added because bottom() is the last row inside the rectangle.
    int bottom = 0;
    for (QWidget* child : pnlEdits_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    pnlEdits_->resize(pnlEdits_->width(), bottom + 8);
    // Links combo, tree and list before the start folder is set on the combo, so that the folder
    // reaches the views the combo leads.
    ShowTreePane(options_.Contains(osoShowTree));

    const QString fileName = edtFileName_->text();
    // The start folder comes from the file name here: "/tmp/a.txt" opens "/tmp/" and leaves
    // "a.txt" in the edit. A text ending in "/" has no name and stays whole. Without any folder
    // part the process's current directory is used.
    if (initialDir_.isEmpty()) {
        QString folder, name;
        SplitFolderAndName(fileName, folder, name);
        TVcShellLocator place;
        if (!folder.isEmpty()) {
            place.SetPathName(QFile::encodeName(folder));
            if (!name.isEmpty())
                edtFileName_->SetText(name);
        } else {
            place.SetPathName(vcfs::CurrentDirectory());
        }
        shellCombo_->SetSelectedFolder(&place);
    } else {
        TVcShellLocator place;
        place.SetPathName(QFile::encodeName(initialDir_));
        shellCombo_->SetSelectedFolder(&place);
    }
    // A text set before showing counts as not typed until the user changes it.
    nameFromList_ = true;
    shown_ = true;
    // Installed on the application, since keys and tooltip events go to the child controls and not
    // to the form. hideEvent takes it off again.
    QCoreApplication::instance()->installEventFilter(this);
    // ShellListFolderChanged ignored the folder changes made above because shown_ was still false,
    // so the place buttons are brought up to date here.
    UpdatePlaceButtons();
    DoFormShow();
}

void TVcShellOpenSaveForm::hideEvent(QHideEvent* event)
{
    if (shown_) {
        // Lowered before the base class and OnFormClose run, so that list or folder events they
        // cause are no longer handled. A hide event without a finished showing goes to the base
        // class only.
        shown_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
        QDialog::hideEvent(event);
        DoFormClose();
        return;
    }
    QDialog::hideEvent(event);
}

void TVcShellOpenSaveForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Lays out everything that depends on the form's size. The edits panel keeps its own height and
// sticks to the bottom, and the splitter gets what lies between it and the combo. The lower limits
// of 0 avoid negative sizes in a very small window.
void TVcShellOpenSaveForm::FormResize()
{
    // A resize can come before the controls exist; there is nothing to arrange then.
    if (!pnlEdits_)
        return;
    pnlJumps_->setGeometry(0, 0, JumpsWidth, height());
    pnlWork_->setGeometry(JumpsWidth, 0, std::max(0, width() - JumpsWidth), height());
    const int workWidth = pnlWork_->width();
    pnlEdits_->setGeometry(0, height() - pnlEdits_->height(), workWidth, pnlEdits_->height());
    // A combo 23 pixels high at 8 gives a top of 39. With a form height of 386 and an edits panel
    // of 66 the splitter ends at 386 - 66 - 5 = 315 and is 276 high.
    const int top = shellCombo_->geometry().bottom() + 1 + 8;
    const int bottom = height() - pnlEdits_->height() - ListToEditsGap;
    splitter_->setGeometry(0, top, std::max(0, workWidth - 8), std::max(0, bottom - top));
    // A work panel of 447 and buttons of 75 give 447 - 75 - 16 = 356. An edit that starts at 80 is
    // then 356 - 80 - 8 = 268 wide. The column follows btnOpen_ alone, so the three buttons should
    // have the same width.
    const int left = workWidth - btnOpen_->width() - 16;
    for (TVcBitBtn* button : { btnOpen_, btnCancel_, btnHelp_ })
        button->move(left, button->y());
    for (QWidget* edit : { static_cast<QWidget*>(cbxFileName_), static_cast<QWidget*>(edtFileName_),
             static_cast<QWidget*>(cbxFileTypes_) })
        edit->resize(std::max(0, left - edit->x() - 8), edit->height());
    if (sizeGrip_) {
        sizeGrip_->move(width() - GripSize, height() - GripSize);
        // The work panel covers the corner too, so the grip has to be raised above it.
        sizeGrip_->raise();
    }
}

void TVcShellOpenSaveForm::LoadCaptions()
{
    btnCancel_->SetCaption(LoadShellStr(ssCancel));
    btnHelp_->SetCaption(LoadShellStr(ssHelp));
    SetToolHint(*btnUpOneLevel_, LoadShellStr(ssUpOneLevel));
    SetToolHint(*btnCreateNewFolder_, LoadShellStr(ssCreateNewFolder));
    // Caption and hint are joined with a bar because SetToolHint expects both parts in one text.
    SetToolHint(*btnList_, LoadShellStr(ssList) + u'|' + LoadShellStr(ssHintList));
    SetToolHint(*btnDetails_, LoadShellStr(ssDetails) + u'|' + LoadShellStr(ssHintDetails));
    SetToolHint(*btnShowTree_, LoadShellStr(ssShowTree));
    chkReadOnly_->SetCaption(LoadShellStr(ssOpenReadOnly));
    lblFileName_->SetCaption(LoadShellStr(ssFileName));
    view1Mitm_->setTitle(LoadShellStr(ssMenuView));
    view1Mitm_->menuAction()->setStatusTip(LoadShellStr(ssHintView));
    SetMenuText(viewItems_[0], ssMenuLargeIcons, ssHintLargeIcons);
    SetMenuText(viewItems_[1], ssMenuSmallIcons, ssHintSmallIcons);
    SetMenuText(viewItems_[2], ssMenuList, ssHintList);
    SetMenuText(viewItems_[3], ssMenuDetails, ssHintDetails);
    SetMenuText(paste1Mitm_, ssMenuPaste, ssHintPaste);
    new1Mitm_->setTitle(LoadShellStr(ssMenuNew));
    new1Mitm_->menuAction()->setStatusTip(LoadShellStr(ssHintNew));
    SetMenuText(folder1Mitm_, ssMenuFolder, ssHintNewFolder);
    SetMenuText(properties1Mitm_, ssMenuProperties, ssHintProperties);

    // The screen reader names are taken from the labels, so this must follow the captions set
    // above.
    const QString fileName = LabelName(lblFileName_->GetCaption());
    edtFileName_->setAccessibleName(fileName);
    cbxFileName_->setAccessibleName(fileName);
    cbxFileTypes_->setAccessibleName(LabelName(lblFilesOfType_->GetCaption()));
    shellCombo_->setAccessibleName(LabelName(lblLookIn_->GetCaption()));
    shellList_->setAccessibleName(ShellOwnText(TVcShellOwnText::FileList));
    shellTree_->setAccessibleName(ShellOwnText(TVcShellOwnText::FolderTree));
    sizeGrip_->setAccessibleName(ShellOwnText(TVcShellOwnText::SizeGrip));
    for (QWidget* control : { static_cast<QWidget*>(edtFileName_), static_cast<QWidget*>(cbxFileName_),
             static_cast<QWidget*>(cbxFileTypes_), static_cast<QWidget*>(shellList_),
             static_cast<QWidget*>(shellTree_) })
        NotifyAccessibleNameChanged(control);

    // The edits start 8 pixels after the wider label and keep their right edge, so longer
    // translated labels shorten them. With labels whose last pixel is 94, `left` is 103; an edit
    // reaching to 356 gets 356 + 1 - 103 = 254 pixels.
    const int left = std::max(lblFileName_->geometry().right(), lblFilesOfType_->geometry().right()) + 1 + 8;
    for (QWidget* edit : { static_cast<QWidget*>(cbxFileTypes_), static_cast<QWidget*>(edtFileName_),
             static_cast<QWidget*>(chkReadOnly_) }) {
        const int right = edit->geometry().right();
        edit->setGeometry(left, edit->y(), std::max(0, right + 1 - left), edit->height());
    }
}

void TVcShellOpenSaveForm::DoFormShow()
{
    // DoShowSteps has changed the height of the edits panel, so the layout is redone before
    // OnFormShow sees the form.
    FormResize();
    if (OnFormShow)
        OnFormShow(this);
}

void TVcShellOpenSaveForm::DoFormClose()
{
    if (OnFormClose)
        OnFormClose(this);
}

void TVcShellOpenSaveForm::DoFolderChanged()
{
    if (OnFolderChanged)
        OnFolderChanged(this);
}

void TVcShellOpenSaveForm::DoSelectionChanged()
{
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

void TVcShellOpenSaveForm::DoTypeChanged()
{
    if (OnTypeChanged)
        OnTypeChanged(this);
}

// ---- The tree pane -----------------------------------------------------------------------------

void TVcShellOpenSaveForm::ShowTreePane(bool show)
{
    if (show) {
        // If the tree is already shown and linked there is nothing to do; asking again neither
        // links anew nor moves the splitter.
        if (!(shellTree_->GetShellList() == shellList_ && splitter_->GetUpperLeft()->GetVisible())) {
            btnShowTree_->SetDown(true);
            try {
                const int position = splitterPos_ >= 0 ? splitterPos_ : 200;
                if (shellCombo_->GetShellTree() != shellTree_) {
                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                    struct RestoreCursor {
                        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
                    } restore;
                    // The tree takes over the combo's folder before the links are made, so that
                    // the tree does not bring a folder of its own into the list. The combo lets go
                    // of the list first, as from here on it leads the tree and the tree leads the
                    // list.
                    shellTree_->SetSelectedFolder(shellCombo_->SelectedFolder());
                    shellCombo_->SetShellList(nullptr);
                    shellCombo_->SetShellTree(shellTree_);
                    shellTree_->SetShellList(shellList_);
                } else {
                    shellTree_->SetShellList(shellList_);
                    shellCombo_->SetShellTree(shellTree_);
                }
                splitter_->GetUpperLeft()->SetVisible(true);
                splitter_->RequestPosition(position);
            } catch (...) {
                // The button was put down in advance; if linking or reading fails it goes up
                // again, as the pane is not shown, and the caller gets the exception.
                btnShowTree_->SetDown(false);
                throw;
            }
            // The option follows the pane, so options_ tells the present state and not just the
            // one asked for at the start.
            options_.Include(osoShowTree);
            shellTree_->setFocusPolicy(Qt::StrongFocus);
        }
    } else {
        btnShowTree_->SetDown(false);
        // Moved before the tree goes away; otherwise Qt would pass the focus on to some other
        // control of the tab order when the pane is hidden.
        if (shellTree_->hasFocus())
            shellList_->setFocus();
        shellTree_->setFocusPolicy(Qt::NoFocus);
        // Only a visible pane has a width the user chose. Hiding it twice, or hiding it at the
        // first showing, must not replace the remembered position.
        if (splitter_->GetUpperLeft()->GetVisible())
            splitterPos_ = splitter_->GetPosition();
        // Undoes the chain made for the shown tree: the tree lets go of the list, the combo lets
        // go of the tree, then the combo leads the list itself.
        shellTree_->SetShellList(nullptr);
        shellCombo_->SetShellTree(nullptr);
        shellCombo_->SetShellList(shellList_);
        if (splitterPos_ >= 0)
            splitter_->RequestPosition(splitterPos_);
        splitter_->GetUpperLeft()->SetVisible(false);
        options_.Exclude(osoShowTree);
    }
    // With this option the list's rows depend on whether a tree is linked to it, and the link has
    // just been decided, so the list is read again.
    if (shellList_->isVisible()
        && shellList_->GetOptions().Contains(TVcShellListOption::sloHideFoldersWhenLinkedToTree))
        shellList_->RefreshList();
}

// ---- List, types, view, places ------------------------------------------------------------------

void TVcShellOpenSaveForm::ShellListChange()
{
    // Selections made while the form is being prepared must not replace a file name set by the
    // caller.
    if (!shown_)
        return;
    QStringList names;
    QString single;
    const QModelIndexList rows = shellList_->selectionModel()->selectedRows();
    // The selection model does not promise rows in list order; sorting makes the names in the edit
    // appear as the list shows them.
    std::vector<QModelIndex> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : sorted) {
        TVcShellListData* data = shellList_->GetShellData(row);
        // Folders do not enter the name edit, so selecting only folders leaves the text as it was.
        if (!data || data->IsFolder())
            continue;
        names << QFile::decodeName(data->FileName());
        single = data->DisplayName();
    }
    if (names.size() >= 2) {
        // Several names are written as "a.txt" "b c.txt", each in double quotes, which is the form
        // SplitQuotedNames takes apart again. They use the file names, whereas a single selection
        // uses the name the list displays.
        QStringList quoted;
        for (const QString& name : names)
            quoted << u'"' + name + u'"';
        settingName_ = true;
        edtFileName_->SetText(quoted.join(u' '));
        settingName_ = false;
    } else if (names.size() == 1) {
        settingName_ = true;
        edtFileName_->SetText(single);
        settingName_ = false;
    }
    // Set even when the text did not change, as with a selected folder: it tells CheckFileNames
    // that the list's selection, and not the text, was the user's last choice.
    nameFromList_ = true;
    DoSelectionChanged();
}

void TVcShellOpenSaveForm::ShellListFolderChanged()
{
    if (!shown_)
        return;
    DoFolderChanged();
    UpdatePlaceButtons();
}

void TVcShellOpenSaveForm::CbxFileTypesSelEndOk()
{
    // fileMask_ is set while a typed wildcard such as "*.c" rules the list. Choosing a type ends
    // that, and the edit is emptied because it held the wildcard.
    if (!fileMask_.isEmpty()) {
        edtFileName_->SetText(QString());
        fileMask_.clear();
    }
    const int index = cbxFileTypes_->currentIndex();
    if (index >= 0 && index < typeMasks_.size())
        shellList_->SetFileFilter(typeMasks_[index]);
    if (shown_)
        DoTypeChanged();
}

void TVcShellOpenSaveForm::SetWildcardMask(const QString& mask)
{
    // Remembered so that CbxFileTypesSelEndOk can tell a typed mask from a type's own; it stays in
    // force until a type is chosen.
    fileMask_ = mask;
    shellList_->SetFileFilter(mask);
    shellList_->RefreshList();
}

void TVcShellOpenSaveForm::ViewBtnClick(int tag)
{
    shellList_->SetViewStyle(static_cast<TVcCustomListView::TViewStyle>(tag));
    // Tool buttons and menu items both come here, so each call brings both sets in line. Tag 3
    // puts the details button down and the list button up, and checks the item whose data is 3.
    for (TVcToolButton* button : { btnList_, btnDetails_ })
        button->SetDown(button->GetTag() == tag);
    for (QAction* item : viewItems_)
        item->setChecked(item->data().toInt() == tag);
}

void TVcShellOpenSaveForm::CreateNewFolder()
{
    // The tree makes the folder when it has the focus, or when the list leaves folders out beside
    // the tree and could not show the new one.
    if (shellTree_->hasFocus() || (TreeShown() && options_.Contains(osoHideFoldersInListWhenTreeVisible)))
        shellTree_->MakeNewFolder();
    else
        shellList_->MakeNewFolder(true);
}

void TVcShellOpenSaveForm::HelpClick()
{
    if (OnHelp)
        OnHelp(HelpContextCommand, helpContext_);
}

void TVcShellOpenSaveForm::BtnPlaceClick(int index)
{
    if (index < 0 || index >= static_cast<int>(places_.size()))
        return;
    const TVcPlaceData& place = places_[static_cast<size_t>(index)];
    if (place.CSIDL == sfNone)
        shellList_->Folder()->SetPathName(place.Path);
    else
        shellList_->Folder()->SetSpecialFolder(place.CSIDL);
    // The click may have changed the button's own down state, and choosing the folder already open
    // need not report a folder change; the buttons are therefore set from the real folder here.
    UpdatePlaceButtons();
}

void TVcShellOpenSaveForm::UpdatePlaceButtons()
{
    const TItemIdList list = shellList_->Folder()->IdList();
    const int number = PidlToSpecialFolder(list.IsNil() ? TItemIdList::Empty() : list);
    const QByteArray path = UpperAscii(ListFolderPath());
    for (size_t k = 0; k < places_.size() && k < btnPlace_.size(); ++k) {
        const TVcPlaceData& place = places_[k];
        // A special folder is compared by number, a path place by its text with a to z raised on
        // both sides.
        const bool down = place.CSIDL == sfNone ? UpperAscii(place.Path) == path : place.CSIDL == number;
        btnPlace_[k]->SetDown(down);
    }
}

// ---- Keys ---------------------------------------------------------------------------------------

bool TVcShellOpenSaveForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbxFileTypes_ && event->type() == QEvent::KeyPress) {
        // The list opens with the down arrow.
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the plain key opens the list. With a modifier, and also from the keypad, which Qt
        // marks with one of its own, the key is left to the combo.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            cbxFileTypes_->showPopup();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::ToolTip && !options_.Contains(osoShowHints)) {
        // The filter sees the tooltips of the whole application, so the parents are walked to hold
        // back those of this form only.
        for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (w == this)
                return true;
        return false;
    }
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) || !shown_)
        return false;
    // Key preview: the form sees the keys of its controls (the combo's open
    // list too) first.
    auto* widget = qobject_cast<QWidget*>(watched);
    bool inForm = false;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w == this) {
            inForm = true;
            break;
        }
    // Receivers that are not widgets, such as the native window object that gets a key before the
    // widget does, end here too, so the form does not act on the key at that stage.
    if (!inForm)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Combinations belong to the controls or the system; Alt+F4, for one, must not be taken for
    // F4.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The open list of a combo closes itself on F4 before the key
        // arrives; the form's F4 and F12 come first.
        if (key->key() != Qt::Key_F4 && key->key() != Qt::Key_F12)
            return false;
        // Accepting the override tells Qt to send the key on as an ordinary key press instead of
        // using it as a shortcut; that press then comes through this filter again and can reach
        // FormKeyDown.
        event->accept();
        return true;
    }
    return FormKeyDown(key->key());
}

// True means that the key is used up and the control does not get it; false lets the control have
// it as well.
bool TVcShellOpenSaveForm::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F4: {
        if (shellCombo_->IsDroppedDown()) {
            shellCombo_->hidePopup();
            // The closing list hands the focus back to the combo first.
            QMetaObject::invokeMethod(
                shellList_, [this] { shellList_->setFocus(); }, Qt::QueuedConnection);
            // Closing the list in code does not count as a choice for Qt, so the signal is sent by
            // hand and the current item is taken as if it had been picked.
            emit shellCombo_->activated(shellCombo_->currentIndex());
        } else {
            shellCombo_->setFocus();
            shellCombo_->showPopup();
        }
        return true;
    }
    case Qt::Key_F5:
        // The view with the focus is left out because the key still goes to it afterwards: the
        // method returns false for F5. The tree is refreshed only while it leads a list.
        if (!shellCombo_->hasFocus()) {
            shellCombo_->FillItems();
            if (!shellList_->hasFocus())
                shellList_->FillList();
            if (shellTree_->GetShellList() && !shellTree_->hasFocus())
                shellTree_->RefreshNodes();
        }
        return false;
    case Qt::Key_F12:
        if (options_.Contains(osoAllowTree)) {
            ShowTreePane(!TreeShown());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Close --------------------------------------------------------------------------------------

void TVcShellOpenSaveForm::done(int result)
{
    if (result == QDialog::Rejected)
        result = mrCancel;
    // The check may ask questions, open another folder or refuse. On a refusal the result is
    // cleared, which AcceptFileName reads, and the form stays open.
    if (result == mrOk && !FormCloseQuery()) {
        setResult(mrNone);
        return;
    }
    // This runs for every closing, cancelled ones included. The next form opened without a folder
    // starts in the current directory and so begins here. The path is empty when the list shows no
    // folder of the file system, and a failed change leaves the directory as it was.
    if (!options_.Contains(osoNoChangeDir)) {
        const QByteArray folder = ListFolderPath();
        if (!folder.isEmpty())
            (void)::chdir(folder.constData());
    }
    QDialog::done(result);
}

bool TVcShellOpenSaveForm::FormCloseQuery()
{
    const QString text = edtFileName_->text();
    QString folder, name;
    SplitFolderAndName(text, folder, name);
    QList<QByteArray> accepted;
    if (HasWildcards(name)) {
        // The folder part ends in "/" and names a folder, which the check opens in the form; it is
        // called for that effect and its answer is not used.
        if (!folder.isEmpty())
            CheckFileNames(*this, folder, accepted);
        SetWildcardMask(name);
        settingName_ = true;
        edtFileName_->SetText(name);
        settingName_ = false;
        edtFileName_->setFocus();
        edtFileName_->selectAll();
        selectedFiles_.clear();
        return false;
    }
    const bool ok = CheckFileNames(*this, text, accepted);
    // `accepted` is empty unless every name passed, so a refused check also wipes the result of an
    // earlier one.
    selectedFiles_.clear();
    for (const QByteArray& path : accepted)
        selectedFiles_ << QFile::decodeName(path);
    return ok;
}

// ---- What the file-name check asks ----------------------------------------------------------

QByteArray TVcShellOpenSaveForm::BaseFolder() const
{
    return ListFolderPath();
}

QByteArray TVcShellOpenSaveForm::SelectedListPath() const
{
    const QModelIndexList rows = shellList_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    const QModelIndex current = shellList_->currentIndex();
    // The current row is preferred, but with several rows selected it may itself be unselected,
    // for instance after a Ctrl+click; the first selected row then stands in.
    const QModelIndex row = current.isValid() && shellList_->selectionModel()->isRowSelected(current.row())
        ? current
        : rows.first();
    // The current index can lie in any column, so the row's first column is asked for its data.
    TVcShellListData* data = shellList_->GetShellData(row.sibling(row.row(), 0));
    return data ? data->Path() : QByteArray();
}

std::vector<IVcFileNameCheckHost::TListEntry> TVcShellOpenSaveForm::ListEntries() const
{
    // FocusListEntry takes a position in this result as a model row, so the entries have to keep
    // the model's order and the model must return a row for each number.
    std::vector<TListEntry> entries;
    TVcShellListModel* model = shellList_->Model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (TVcListRow* row = model->Row(r))
            entries.push_back({ row->data->DisplayName(), row->data->Path() });
    return entries;
}

void TVcShellOpenSaveForm::MoveToFolder(const QByteArray& folder)
{
    // The list reads the folder at once and tells the tree or the combo.
    shellList_->Folder()->SetPathName(folder);
}

void TVcShellOpenSaveForm::FocusListEntry(int index)
{
    const QModelIndex row = shellList_->Model()->index(index, 0);
    // One call sets the focus mark and replaces the selection by the whole row; ShellListChange
    // then takes the entry's name over into the edit.
    shellList_->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    shellList_->scrollTo(row);
    shellList_->setFocus();
}

void TVcShellOpenSaveForm::SelectNameText()
{
    edtFileName_->selectAll();
}

void TVcShellOpenSaveForm::SetExtensionDifferent(bool on)
{
    if (on)
        options_.Include(osoExtensionDifferent);
    else
        options_.Exclude(osoExtensionDifferent);
}

QString TVcShellOpenSaveForm::ChosenTypeMask() const
{
    const int index = cbxFileTypes_->currentIndex();
    // Gives the chosen type's own mask, even while a typed wildcard filters the list.
    return index >= 0 && index < typeMasks_.size() ? typeMasks_[index] : QString();
}

QWidget* TVcShellOpenSaveForm::MessageOwner() const
{
    // The interface asks from a const method, but a message box needs a changeable parent widget.
    return const_cast<TVcShellOpenSaveForm*>(this);
}

QString TVcShellOpenSaveForm::MessageCaption() const
{
    return windowTitle();
}
