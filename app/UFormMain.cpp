#include "app/UFormMain.h"

#include "app/ActionImages.h"
#include "app/Localization.h"
#include "app/MessageService.h"
#include "app/Save_project.h"
#include "app/StartFolders.h"
#include "app/UFormAbout.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/catalogues/OvTransVdtBaseForm.h"
#include "app/catalogues/OvWiresBaseForm.h"
#include "app/datapage/DataPage.h"
#include "app/dialogs/CatalogueChoosers.h"
#include "app/dialogs/ElementDialogs.h"
#include "controls/buttons/VcBitBtn.h"
#include "controls/buttons/VcButtons.h"
#include "controls/buttons/VcCheckControls.h"
#include "controls/buttons/VcToolButton.h"
#include "controls/drawing/ImageList.h"
#include "controls/drawing/NumberFormat.h"
#include "controls/drawing/VcCommon.h"
#include "controls/labels/VcLabel.h"
#include "controls/panels/VcGrips.h"
#include "controls/panels/VcPanels.h"
#include "controls/panels/VcToolbar.h"
#include "controls/tabs/VcPageControl.h"
#include "model/StrUtils.h"
#include "platform/Files.h"
#include "platform/ProgramFolder.h"
#include "resources/eldemand/ElDemandResource.h"
#include "shellctrls/dialogs/VcFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

model::TElDemandList LoadGraphList;
TFormMain* FormMain = nullptr;

const QString TFormMain::DesignCaption = QStringLiteral("Ortamir10");
const QString TFormMain::CaptionTail = QStringLiteral(
    " - Схемы и расчёты сетей 6, 10 (без и с ВДТ), 20 кВ на потери напряжения и токи короткого замыкания.");

namespace {

const QString Slogan = QStringLiteral("Ortamir10: расчёт распределительных сетей 6, 10 и 20 кВ");

// Wraps a handler so that nothing it throws leaves the Qt event handler.
template<class F> auto Guarded(F f)
{
    return [f] { RunGuarded(f); };
}

QWidget* Placeholder(const QString& name)
{
    auto* widget = new QWidget;
    widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    return widget;
}

// A save's target: true when there is no such file yet, or the user said the
// existing one may be replaced.
bool MayReplaceFile(const QString& target)
{
    return !FileStampOf(target).Exists
        || ConfirmWarning(target + QStringLiteral(" уже существует.\nЗаменить его?"));
}

} // namespace

TFormMain::TFormMain(const std::filesystem::path& programFolder, QWidget* parent)
    : QMainWindow(parent)
    , programFolder_(programFolder)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(DesignCaption);
    if (!FormMain)
        FormMain = this;
    SetMessageOwner(this);

    CurrentProject.SetUserInterface(userInterface_);
    SavedProject.SetUserInterface(userInterface_);

    // FormCreate. Every file of the program is written and read with ".".
    FormatSettings().DecimalSeparator = u'.';

    // The load-graph table is read straight from the program's own copy: no
    // "ElDemand.dat" is written into (and left behind in) the program folder.
    const auto table = eldemand::ElDemandTable();
    try {
        LoadGraphList.LoadFromBytes(
            std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
    }

    imageList_ = new TImageList(this);
    FillActionImages(*imageList_);
    openProject_ = new TVcOpenDialog(this);
    saveProject_ = new TVcSaveDialog(this);
    {
        using enum TVcOpenSaveOption;
        const TVcOpenSaveOptions options { osoHideReadOnly, osoNoChangeDir, osoAllowTree, osoShowHints,
            osoOleDrag, osoOleDrop, osoShowHidden };
        for (TVcFileDialog* dialog :
            { static_cast<TVcFileDialog*>(openProject_), static_cast<TVcFileDialog*>(saveProject_) }) {
            dialog->SetFilter(QStringLiteral("Ortamir(*.o10)|*.o10"));
            // The filter names "o10"; a default extension of "net" would give
            // names the open dialog then does not list.
            dialog->SetDefaultExt(QStringLiteral("o10"));
            dialog->SetOptions(options);
        }
        // A project saved over another one without a word was lost work: the
        // main window asks, about the file it then writes (the form would ask
        // about the name before ".o10" is added).
        // A name that is no file keeps the user in the form, instead of
        // failing in the main window after it closed.
        openProject_->SetOptions(options + TVcOpenSaveOptions { osoFileMustExist });
    }

    CreateActions();
    CreateMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolbar(central);
    layout->addWidget(toolbar_);
    panelProjectName_ = new TVcPanel(central);
    panelProjectName_->setObjectName(QStringLiteral("PanelProjectName"));
    panelProjectName_->setFont(MakeFont(QStringLiteral("Arial"), -16, true));
    SetFontColor(*panelProjectName_, clHighlight);
    panelProjectName_->SetAlignment(TAlignment::taLeftJustify);
    panelProjectName_->SetTextMargin(8);
    panelProjectName_->setFixedHeight(28);
    layout->addWidget(panelProjectName_);
    CreatePages(central);
    layout->addWidget(pageControl_, 1);
    CreateDataPage();
    CreateSchemeView();
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    // A widget of its own, not a status message, which menu hints would replace.
    auto* slogan = new QLabel(Slogan, status);
    slogan->setObjectName(QStringLiteral("StatusPanel"));
    status->addWidget(slogan, 1);
    // A grip of its own, which a screen reader can read, in place of Qt's.
    status->setSizeGripEnabled(false);
    status->addPermanentWidget(new TVcSizeGrip(status));
    setStatusBar(status);

    // Below this the data page's headers ran over its grids and its buttons
    // were cut off.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(875, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(875 / 2, 700 / 2));
    }
}

TFormMain::~TFormMain()
{
    if (FormMain == this)
        FormMain = nullptr;
    if (MessageOwner() == this)
        SetMessageOwner(nullptr);
}

QAction* TFormMain::MakeAction(const char* name, const char* category, const QString& caption, int image)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Category", QString::fromLatin1(category));
    action->setProperty("ImageIndex", image);
    // Actions without an image have no hint (Qt would show the caption).
    const QString hint = image >= 0 ? caption : QString();
    action->setProperty("Hint", hint);
    action->setToolTip(hint);
    if (image >= 0)
        action->setIcon(QIcon(imageList_->GetBitmap(image)));
    actions_.push_back(action);
    return action;
}

void TFormMain::CreateActions()
{
    ActProjectCreate = MakeAction("ActProjectCreate", "Project", QStringLiteral("Новый проект"), 7);
    ActProjectOpen = MakeAction("ActProjectOpen", "Project", QStringLiteral("Открыть проект"), 1);
    ActProjectSave = MakeAction("ActProjectSave", "Project", QStringLiteral("Сохранить проект"), 0);
    ActProjectSaveAs
        = MakeAction("ActProjectSaveAs", "Project", QStringLiteral("Сохранить проект как ..."), 0);
    ActExit = MakeAction("ActExit", "Project", QStringLiteral("Выход"), 6);
    ActWiresGuide = MakeAction("ActWiresGuide", "Guides", QStringLiteral("Провода и кабели"), 4);
    ActTransGuide = MakeAction("ActTransGuide", "Guides", QStringLiteral("Трансформаторы"), 2);
    ActTransVdtGuide
        = MakeAction("ActTransVdtGuide", "Guides", QStringLiteral("Вольтодобавочные трансформаторы"), 2);
    ActCalcSingle = MakeAction("ActCalcSingle", "Calc", QStringLiteral("Расчёт режима без ВДТ"), 3);
    ActCalcSingleVdt = MakeAction("ActCalcSingleVdt", "Calc", QStringLiteral("Расчёт режима c ВДТ"), 3);
    ActCalcAll = MakeAction("ActCalcAll", "Calc", QStringLiteral("Расчёт режимов без ВДТ"), 3);
    ActCalcAllVdt = MakeAction("ActCalcAllVdt", "Calc", QStringLiteral("Расчёт режимов с ВДТ"), 3);
    ActCad = MakeAction("ActCad", "Cad", QStringLiteral("Электрическая схема"), 9);
    ActAbout = MakeAction("ActAbout", "Help", QStringLiteral("О программе"), 8);
    ActHelp = MakeAction("ActHelp", "Help", QStringLiteral("Помощь"), 5);
    ActParcelInsertKnot = MakeAction("ActParcelInsertKnot", "Parcel", QStringLiteral("Вставить узел"), -1);
    ActParcelInsertVdt = MakeAction("ActParcelInsertVdt", "Parcel", QStringLiteral("Вставить ВДТ"), -1);
    ActParcelDel = MakeAction("ActParcelDel", "Parcel", QStringLiteral("Удалить участок"), -1);
    ActKnotDel = MakeAction("ActKnotDel", "Knot", QStringLiteral("Удалить узел"), -1);
    ActTPDel = MakeAction("ActTPDel", "TP", QStringLiteral("Удалить нагрузку"), -1);
    ActSourceDel = MakeAction("ActSourceDel", "Source", QStringLiteral("Удалить источник"), -1);
    ActLineDel = MakeAction("ActLineDel", "Lines", QStringLiteral("Удалить линию"), -1);
    ActLineSel = MakeAction("ActLineSel", "Lines", QStringLiteral("Выделить линию"), -1);
    ActModeWorkDel
        = MakeAction("ActModeWorkDel", "ModeWork", QStringLiteral("Удалить участок резервирования"), -1);
    ActEditClearSelected = MakeAction("ActEditClearSelected", "Edit", QStringLiteral("Снять выделения"), -1);
    ActEditSelectAll = MakeAction("ActEditSelectAll", "Edit", QStringLiteral("Выделить все"), -1);

    // The scheme editing has no handler in this window yet: its actions exist
    // and stay disabled. The single-mode calculations follow the page
    // (UpdateCalcActions); the VDT ones are enabled when the window is shown.
    for (QAction* a : { ActCalcSingle, ActCalcSingleVdt, ActCalcAllVdt, ActParcelInsertKnot,
             ActParcelInsertVdt, ActParcelDel, ActKnotDel, ActTPDel, ActSourceDel, ActLineDel, ActLineSel,
             ActModeWorkDel, ActEditClearSelected, ActEditSelectAll })
        a->setEnabled(false);
    // Enabled when the window is shown.
    ActTransVdtGuide->setEnabled(false);

    connect(ActProjectCreate, &QAction::triggered, this, Guarded([this] { ActProjectCreateExecute(); }));
    connect(ActProjectOpen, &QAction::triggered, this, Guarded([this] { ActProjectOpenExecute(); }));
    connect(ActProjectSave, &QAction::triggered, this, Guarded([this] { ActProjectSaveExecute(); }));
    connect(ActProjectSaveAs, &QAction::triggered, this, Guarded([this] { ActProjectSaveAsExecute(); }));
    connect(ActExit, &QAction::triggered, this, Guarded([this] { ActExitExecute(); }));
    connect(ActWiresGuide, &QAction::triggered, this, Guarded([this] { ActWiresGuideExecute(); }));
    connect(ActTransGuide, &QAction::triggered, this, Guarded([this] { ActTransGuideExecute(); }));
    connect(ActTransVdtGuide, &QAction::triggered, this, Guarded([this] { ActTransVdtGuideExecute(); }));
    connect(ActAbout, &QAction::triggered, this, Guarded([this] { ActAboutExecute(); }));
    connect(ActCad, &QAction::triggered, this, Guarded([this] { ActCadExecute(); }));
    connect(ActHelp, &QAction::triggered, this, Guarded([this] { ActHelpExecute(); }));
    ConnectCalcActions();

    auto dataAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(false);
        return action;
    };
    DataActions = { dataAction("ActSourceCreate"), dataAction("ActSourceEdit"), dataAction("ActSourceDelete"),
        dataAction("ActLineCreate"), dataAction("ActLineDelete"), dataAction("ActModeWorkCreate"),
        dataAction("ActModeWorkDelete"), dataAction("ActModeWorkEdit"), dataAction("ActParcelCreate"),
        dataAction("ActParcelInsert"), dataAction("ActParcelEdit"), dataAction("ActParcelDelete"),
        dataAction("ActParcelInsertVdt") };
}

void TFormMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* project = bar->addMenu(QStringLiteral("Проект"));
    project->setObjectName(QStringLiteral("MenuProject"));
    project->addActions({ ActProjectCreate, ActProjectOpen, ActProjectSave, ActProjectSaveAs });
    project->addSeparator();
    project->addAction(ActExit);
    QMenu* guides = bar->addMenu(QStringLiteral("Справочники"));
    guides->setObjectName(QStringLiteral("MenuGuides"));
    guides->addActions({ ActWiresGuide, ActTransGuide, ActTransVdtGuide });
    QMenu* calc = bar->addMenu(QStringLiteral("Расчёты"));
    calc->setObjectName(QStringLiteral("MenuCalc"));
    calc->addActions({ ActCalcSingle, ActCalcSingleVdt });
    QMenu* cad = bar->addMenu(QStringLiteral("CAD"));
    cad->setObjectName(QStringLiteral("MenuCad"));
    cad->addAction(ActCad);
    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addActions({ ActAbout, ActHelp });
    for (QMenu* menu : { project, guides, calc, cad, help })
        menu->setToolTipsVisible(true);

    popupMenuCalc_ = new QMenu(this);
    popupMenuCalc_->setObjectName(QStringLiteral("PopupMenuCalc"));
    popupMenuCalc_->addActions({ ActCalcSingle, ActCalcSingleVdt });
}

void TFormMain::CreateToolbar(QWidget* parent)
{
    toolbar_ = new TVcToolbar(parent);
    toolbar_->setObjectName(QStringLiteral("VcToolbar1"));
    toolbar_->SetAutoStyle(false);
    toolbar_->SetImages(imageList_);
    toolbar_->SetBorderInner(TFrameStyleEx::fsNone);
    toolbar_->SetBorderOuter(TFrameStyleEx::fsGroove);
    toolbar_->SetBorderSides(TSides { TSide::sdTop });
    toolbar_->SetBorderWidth(0);
    toolbar_->SetVisualStyle(TVcVisualStyle::vsGradient);
    auto button = [this](QAction* action) {
        auto* b = new TVcToolButton(toolbar_);
        b->setObjectName(QStringLiteral("ToolButton") + action->objectName().mid(3));
        b->SetAction(action);
        return b;
    };
    // Ungrooved: the spacers only leave room between the groups.
    int spacers = 0;
    auto spacer = [this, &spacers] {
        auto* s = new TVcSpacer(toolbar_);
        s->setObjectName(QStringLiteral("VcSpacer%1").arg(++spacers));
        s->resize(20, 25);
    };
    button(ActProjectCreate);
    button(ActProjectOpen);
    button(ActProjectSave);
    spacer();
    button(ActWiresGuide);
    button(ActTransGuide);
    spacer();
    calcButton_ = button(ActCalcSingle);
    calcButton_->setObjectName(QStringLiteral("ToolButtonCalc"));
    calcButton_->SetToolStyle(TVcToolStyle::tsDropDown);
    calcButton_->SetDropDownMenu(popupMenuCalc_);
    spacer();
    button(ActHelp);
    spacer();
    button(ActExit);
    toolbar_->Loaded();
}

void TFormMain::CreatePages(QWidget* parent)
{
    pageControl_ = new TVcPageControl(parent);
    pageControl_->BeginLoading();
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->setFont(MakeFont(QStringLiteral("Arial"), -13, true));
    pageControl_->SetTabOrientation(TVcTabOrientation::toLeft);
    pageControl_->SetTextOrientation(TOrientation::orVertical);
    pageControl_->SetTabSequence(TVcTabSequence::tsReverse);
    pageControl_->SetTabStyle(TVcTabStyle::tsBackSlant);
    // The tab row's fixed thickness (it once followed the captions' font).
    pageControl_->SetTabWidth(23);

    tabSheetData_ = new TVcTabSheet(pageControl_);
    tabSheetData_->setObjectName(QStringLiteral("TabSheet2"));
    tabSheetData_->SetCaption(QStringLiteral("Данные"));
    dataPageLayout_ = new QVBoxLayout(tabSheetData_);
    dataPageLayout_->setContentsMargins(2, 2, 2, 2);
    dataPageWidget_ = Placeholder(QStringLiteral("DataPagePlaceholder"));
    dataPageLayout_->addWidget(dataPageWidget_);

    tabSheetScheme_ = new TVcTabSheet(pageControl_);
    tabSheetScheme_->setObjectName(QStringLiteral("TabSheet1"));
    tabSheetScheme_->SetCaption(QStringLiteral("Схема"));
    CreateSchemeToolPanel(tabSheetScheme_);

    pageControl_->SetTabIndex(0);
    pageControl_->SetFixedDimension(23);
    pageControl_->SetActivePage(tabSheetData_);
    // Whatever page was active when the window was last designed, it opens on the data.
    pageControl_->SetActivePageDefault(tabSheetData_);
    pageControl_->Loaded();
    pageControl_->OnPageChange = [this](QObject*) { RunGuarded([this] { PageControlPageChange(); }); };
}

void TFormMain::CreateSchemeToolPanel(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* panel = new TVcPanel(page);
    panel->setObjectName(QStringLiteral("PanelSchemeTools"));
    panel->setFixedHeight(64);
    panel->setFont(MakeFont(QStringLiteral("Arial"), -12));
    layout->addWidget(panel);
    schemeViewWidget_ = Placeholder(QStringLiteral("ImgView"));
    layout->addWidget(schemeViewWidget_, 1);

    cbEdit_ = new TVcCheckBox(panel);
    cbEdit_->setObjectName(QStringLiteral("CbEdit"));
    cbEdit_->SetCaption(QStringLiteral("Режим создания схемы"));
    cbEdit_->move(8, 24);
    cbEdit_->setEnabled(false);

    // Each arrow is named by what it does (a screen reader read "←" as
    // "стрелка влево" twice, once for each group), which its hint shows too.
    auto arrowGroup = [panel](const char* name, const QString& caption, int left, const char* const names[4],
                          const QString& verb) {
        auto* group = new TVcGroupBox(panel);
        group->setObjectName(QString::fromLatin1(name));
        group->SetCaption(caption);
        group->setGeometry(left, 4, 130, 56);
        static const char* const arrows[4] = { "←", "↑", "→", "↓" };
        static const char* const directions[4] = { "влево", "вверх", "вправо", "вниз" };
        for (int tag = 0; tag < 4; ++tag) {
            auto* b = new TVcBitBtn(group);
            b->setObjectName(QString::fromLatin1(names[tag]));
            b->SetCaption(QString::fromUtf8(arrows[tag]));
            const QString does = verb + u' ' + QString::fromUtf8(directions[tag]);
            b->setAccessibleName(does);
            b->setToolTip(does);
            b->SetTag(tag);
            b->setGeometry(8 + tag * 29, 24, 26, 24);
            b->setEnabled(false);
        }
        return group;
    };
    static const char* const extendNames[4] = { "BitBtnL", "BitBtnT", "BitBtnR", "BitBtnB" };
    static const char* const shiftNames[4] = { "BitBtnSh_L", "BitBtnSh_T", "BitBtnSh_R", "BitBtnSh_B" };
    arrowGroup("GroupBoxExtend", QStringLiteral("Расширение поля"), 190, extendNames,
        QStringLiteral("Расширить поле"));
    arrowGroup("GroupBoxShift", QStringLiteral("Сдвиг элементов"), 326, shiftNames,
        QStringLiteral("Сдвинуть элементы"));

    auto* selectAll = new TVcButton(panel);
    selectAll->setObjectName(QStringLiteral("ButSelectAll"));
    selectAll->SetAction(ActEditSelectAll);
    selectAll->setGeometry(464, 8, 120, 23);
    auto* clearSelect = new TVcButton(panel);
    clearSelect->setObjectName(QStringLiteral("ButClearSelect"));
    clearSelect->SetAction(ActEditClearSelected);
    clearSelect->SetCaption(QStringLiteral("Снять выделение"));
    clearSelect->setGeometry(464, 35, 120, 23);

    auto* coords = new TVcGroupBox(panel);
    coords->setObjectName(QStringLiteral("GroupBoxCoords"));
    coords->SetCaption(QStringLiteral("Логичеcкие координаты"));
    coords->setGeometry(592, 4, 160, 56);
    auto* lab = new TVcLabel(coords);
    lab->SetAutoSize(false);
    lab->setObjectName(QStringLiteral("lab"));
    lab->setGeometry(8, 26, 144, 20);
}

QStatusBar* TFormMain::StatusBar1() const
{
    return statusBar();
}

void TFormMain::SetDataPageWidget(QWidget* widget)
{
    if (!widget || widget == dataPageWidget_)
        return;
    dataPageLayout_->replaceWidget(dataPageWidget_, widget);
    delete dataPageWidget_;
    dataPageWidget_ = widget;
}

void TFormMain::SetSchemeViewWidget(QWidget* widget)
{
    if (!widget || widget == schemeViewWidget_)
        return;
    tabSheetScheme_->layout()->replaceWidget(schemeViewWidget_, widget);
    delete schemeViewWidget_;
    schemeViewWidget_ = widget;
}

void TFormMain::CreateDataPage()
{
    choosers_ = std::make_unique<app::TCatalogueWindowChoosers>();
    dialogContext_ = std::make_unique<app::TDialogContext>();
    dialogContext_->Choosers = choosers_.get();
    dialogContext_->LoadGraphs = &LoadGraphList;
    elementDialogs_ = std::make_unique<app::TElementDialogs>(*dialogContext_, this);
    dataPage_ = new app::TDataPage(*elementDialogs_);
    dataPage_->setObjectName(QStringLiteral("DataPage"));
    // The grids use the window's font, not the page control's bold tab font.
    QFont gridFont = QApplication::font();
    gridFont.setFamily(gridFont.family());
    gridFont.setPointSizeF(gridFont.pointSizeF());
    gridFont.setBold(false);
    dataPage_->setFont(gridFont);
    SetDataPageWidget(dataPage_);
    const auto* s = dataPage_->FrameSourse;
    const auto* p = dataPage_->FrameParcel;
    const auto* m = dataPage_->FrameModeWork;
    for (QAction* placeholder : { DataActions.ActSourceCreate, DataActions.ActSourceEdit,
             DataActions.ActSourceDelete, DataActions.ActLineCreate, DataActions.ActLineDelete,
             DataActions.ActModeWorkCreate, DataActions.ActModeWorkDelete, DataActions.ActModeWorkEdit,
             DataActions.ActParcelCreate, DataActions.ActParcelInsert, DataActions.ActParcelEdit,
             DataActions.ActParcelDelete, DataActions.ActParcelInsertVdt })
        delete placeholder;
    DataActions = { s->ActSourceCreate, s->ActSourceEdit, s->ActSourceDelete, p->ActLineCreate,
        p->ActLineDelete, m->ActModeWorkCreate, m->ActModeWorkDelete, m->ActModeWorkEdit, p->ActParcelCreate,
        p->ActParcelInsert, p->ActParcelEdit, p->ActParcelDelete, p->ActParcelInsertVdt };
    dataPage_->OnUpdateActions = [this] { UpdateDataActions(); };
    dataPage_->SetProject(&CurrentProject);
}

int TFormMain::SelectedSourceIndex() const
{
    return dataPage_ ? dataPage_->SelectedSourceIndex() : 0;
}

int TFormMain::SelectedLineIndex() const
{
    return dataPage_ ? dataPage_->SelectedLineIndex() : 0;
}

int TFormMain::SelectedModeIndex() const
{
    return dataPage_ ? dataPage_->SelectedModeIndex() : 0;
}

void TFormMain::SetSelectedIndices(int source, int line, int mode)
{
    if (!dataPage_)
        return;
    dataPage_->FrameSourse->SetSelected(source);
    dataPage_->FrameParcel->SetSelectedLine(line);
    dataPage_->FrameModeWork->SetSelected(mode);
    dataPage_->RefreshDataPage();
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        RunGuarded([this] { FormShow(); });
    }
}

model::TGridPoint TFormMain::ScreenFieldExtent()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
    const model::TPixelPoint cells = model::PixelToGrid({ size.width(), size.height() });
    return { cells.X, cells.Y };
}

void TFormMain::SetProjectName(const QString& fileName)
{
    panelProjectName_->SetCaption(fileName.isEmpty() ? QString()
                                                     : QStringLiteral("Проект: ")
                + QString::fromStdString(model::FileBaseName(fileName.toStdString())));
}

bool TFormMain::AskToSaveChanges()
{
    if (!ProjectChanged() || !FormSave_Project)
        return true;
    switch (ShowModal(*FormSave_Project)) {
    case mrOk:
        return ActProjectSaveExecute();
    case mrNo:
        return true;
    default:
        // "Отмена", Escape or the prompt closed: everything stays as it was.
        return false;
    }
}

QString TFormMain::ChooseFileInProjectFolder(TFileRequest request) const
{
    request.Directory = DialogStartFolder(projectFileName_);
    const QString chosen = ChooseFile(request);
    RememberDialogFolder(chosen);
    return chosen;
}

QString TFormMain::ChooseSaveTarget(TFileRequest request, const QString& extension) const
{
    for (;;) {
        const QString chosen = ChooseFileInProjectFolder(request);
        if (chosen.isEmpty())
            return {};
        request.FileName = chosen;
        const QString target = WithExtension(chosen, extension);
        // Said before the engine runs, not after it.
        if (const QString problem = WriteProblem(target); !problem.isEmpty()) {
            ShowError(problem);
            continue;
        }
        if (!MayReplaceFile(target))
            continue;
        return target;
    }
}

QString TFormMain::ChooseProjectTarget()
{
    saveProject_->SetInitialDir(DialogStartFolder(projectFileName_));
    for (;;) {
        if (!saveProject_->Execute())
            return {};
        const QString chosen = saveProject_->GetFileName();
        RememberDialogFolder(chosen);
        // The form's own completion keeps a name whose last suffix is any
        // type the desktop knows ("сеть в.1.2": a manual page), which the open
        // form then never listed.
        const QString target = WithExtension(chosen, QStringLiteral(".o10"));
        // What no answer mends (a FIFO, a device, a folder of the name, a
        // folder the user may not write) is said before the question to
        // replace the file, which the save then refused all the same. A file
        // the user may not write is asked about when saved.
        if (const QString problem = WriteProblem(target, platform::TReadOnlyFile::Replace);
            !problem.isEmpty())
            ShowError(problem);
        else if (MayReplaceFile(target))
            return target;
        // Again where the user was, with the name typed.
        saveProject_->SetInitialDir(QFileInfo(chosen).path());
        saveProject_->SetFileName(QFileInfo(chosen).fileName());
    }
}

bool TFormMain::MayReplaceProjectFile(const QString& fileName, platform::TReadOnlyFile& readOnly) const
{
    readOnly = platform::TReadOnlyFile::Refuse;
    const TFileStamp now = FileStampOf(fileName);
    if (!now.Exists)
        return true;
    // Another program (or another window of this one) saved the file since:
    // replacing it silently lost that save.
    if (fileName == projectFileName_ && now != projectFileStamp_
        && !ConfirmWarning(QStringLiteral("Файл ") + fileName
            + QStringLiteral(" изменён другой программой после открытия. Заменить его?")))
        return false;
    if (!MayWriteFile(fileName)) {
        if (!ConfirmWarning(QStringLiteral("Файл ") + fileName
                + QStringLiteral(" доступен только для чтения. Заменить его?")))
            return false;
        readOnly = platform::TReadOnlyFile::Replace;
    }
    return true;
}

bool TFormMain::ExecuteInProjectFolder(TVcFileDialog& dialog) const
{
    dialog.SetInitialDir(DialogStartFolder(projectFileName_));
    if (!dialog.Execute())
        return false;
    RememberDialogFolder(dialog.GetFileName());
    return true;
}

void TFormMain::ActProjectCreateExecute()
{
    // Unsaved changes are offered for saving first, as on closing.
    if (!AskToSaveChanges())
        return;
    projectFileName_.clear();
    CurrentProject.Clear();
    SavedProject.Assign(CurrentProject);
    SetFieldSize(ScreenFieldExtent());
    ShowNewScheme();
    RefreshDataPage();
    SetProjectName(QString());
}

void TFormMain::ActProjectOpenExecute()
{
    if (!AskToSaveChanges())
        return;
    if (!ExecuteInProjectFolder(*openProject_))
        return;
    const QString fileName = openProject_->GetFileName();
    // Read whole or not at all: a file that fails leaves the open project and
    // its file name as they were.
    model::TProjectLoadResult loaded;
    // Taken before the file is read: a save by another program while it is
    // read is then seen as a change too.
    const TFileStamp stamp = FileStampOf(fileName);
    try {
        loaded = CurrentProject.LoadFromFile(fileName.toStdString());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Не удалось открыть проект ") + fileName + QStringLiteral(":\r\n")
            + ExceptionText(e));
        return;
    }
    projectFileName_ = fileName;
    projectFileStamp_ = stamp;
    const model::TGridPoint extent = CurrentProject.GetExtent();
    SetFieldSize({ extent.X + 3, extent.Y + 3 });
    ShowNewScheme();
    RefreshDataPage();
    SavedProject.Assign(CurrentProject);
    SetProjectName(projectFileName_);
    UpdateDataActions();
    // What the file holds that the project does not, said once the project is shown.
    QStringList warnings;
    if (loaded.Vdts.Lost > 0 || loaded.Vdts.Damaged)
        warnings << QStringLiteral(
            "Проект открыт, но часть ВДТ из файла прочитать не удалось (потеряно: %1): "
            "проверьте ВДТ на участках линий.")
                        .arg(loaded.Vdts.Lost);
    if (loaded.Vdts.TextAfterLine > 0)
        warnings << (warnings.isEmpty() ? QStringLiteral("Проект открыт, но лишний")
                                        : QStringLiteral("Лишний"))
                + QStringLiteral(" текст в конце файла (со строки %1) не прочитан: при сохранении проекта он "
                                 "не сохранится.")
                      .arg(loaded.Vdts.TextAfterLine);
    if (!warnings.isEmpty())
        MessageDlg(warnings.join(QStringLiteral("\r\n")), TMsgDlgType::mtWarning, { TMsgDlgBtn::mbOK });
}

bool TFormMain::ActProjectSaveExecute()
{
    if (!projectFileName_.isEmpty())
        return SaveProjectFile(projectFileName_);
    const QString target = ChooseProjectTarget();
    return !target.isEmpty() && SaveProjectFile(target);
}

bool TFormMain::ActProjectSaveAsExecute()
{
    // The form starts in the project's folder with the file's own name.
    saveProject_->SetFileName(QFileInfo(projectFileName_).fileName());
    const QString target = ChooseProjectTarget();
    return !target.isEmpty() && SaveProjectFile(target);
}

bool TFormMain::SaveProjectFile(const QString& fileName)
{
    platform::TReadOnlyFile readOnly = platform::TReadOnlyFile::Refuse;
    if (!MayReplaceProjectFile(fileName, readOnly))
        return false;
    try {
        CurrentProject.SaveToFile(fileName.toStdString(), readOnly);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("Не удалось сохранить проект в файл ") + fileName + QStringLiteral(":\r\n")
            + ExceptionText(e));
        return false;
    }
    projectFileName_ = fileName;
    projectFileStamp_ = FileStampOf(fileName);
    SetProjectName(projectFileName_);
    SavedProject.Assign(CurrentProject);
    ShowMessage(QStringLiteral("Файл ") + projectFileName_ + QStringLiteral(" успешно сохранен."));
    return true;
}

void TFormMain::FormShow()
{
    SetFieldSize(ScreenFieldExtent());
    setWindowTitle(DesignCaption + CaptionTail);
    ActCalcAllVdt->setEnabled(true);
    ActTransVdtGuide->setEnabled(true);
    UpdateDataActions();
    PageControlPageChange();
}

void TFormMain::PageControlPageChange()
{
    dataPageActive_ = pageControl_->GetActivePageIndex() != 1;
    UpdateCalcActions();
    if (dataPageActive_)
        RefreshDataPage();
    else
        RefreshSchemeView();
}

void TFormMain::RefreshDataPage()
{
    if (dataPage_)
        dataPage_->RefreshDataPage();
    else
        UpdateDataActions();
}

model::TSource* TFormMain::CurrentSource()
{
    return dataPage_ ? dataPage_->CurrentSource() : nullptr;
}

void TFormMain::RefreshSourceData()
{
    if (dataPage_)
        dataPage_->RefreshSourceData();
    else
        UpdateDataActions();
}

void TFormMain::UpdateDataActions()
{
    const TDataActions& a = DataActions;
    // Each action is set once: a button disabled on the way loses the focus,
    // which the refill after a dialog then left on the next control.
    const bool anySource = CurrentProject.Sources.GetCount() > 0;
    // A selected row past the end of a list (a refill with fewer rows) names
    // no element: the actions that need one stay disabled.
    const model::TSource* source = anySource ? CurrentSource() : nullptr;
    const bool lines = source && source->Lines.GetCount() > 0;
    int sections = 0;
    if (const int line = SelectedLineIndex(); lines && line >= 0 && line < source->Lines.GetCount())
        sections = source->Lines.Items(line).Parcels.GetCount();
    const bool anyMode = source && source->ModeWorks.GetCount() > 0;
    a.ActSourceCreate->setEnabled(true);
    a.ActSourceEdit->setEnabled(anySource);
    a.ActSourceDelete->setEnabled(anySource);
    a.ActLineCreate->setEnabled(source);
    a.ActLineDelete->setEnabled(lines);
    a.ActParcelCreate->setEnabled(lines);
    a.ActParcelInsert->setEnabled(sections > 0);
    a.ActParcelEdit->setEnabled(sections > 0);
    a.ActParcelDelete->setEnabled(sections > 0);
    a.ActParcelInsertVdt->setEnabled(sections > 1);
    a.ActModeWorkCreate->setEnabled(source);
    a.ActModeWorkDelete->setEnabled(anyMode);
    a.ActModeWorkEdit->setEnabled(anyMode);
}

void TFormMain::UpdateCalcActions()
{
    // The selected mode is the data page's: enabled exactly while it is shown.
    ActCalcSingle->setEnabled(dataPageActive_);
    ActCalcSingleVdt->setEnabled(dataPageActive_);
}

void TFormMain::ActWiresGuideExecute()
{
    if (FormWiresBase)
        FormWiresBase->ShowForEditing();
}

void TFormMain::ActTransGuideExecute()
{
    if (FormTransBase)
        FormTransBase->ShowForEditing();
}

void TFormMain::ActTransVdtGuideExecute()
{
    if (FormTransVdtBase)
        FormTransVdtBase->ShowForEditing();
}

void TFormMain::ActAboutExecute()
{
    if (FormAbout)
        ShowModal(*FormAbout);
}

void TFormMain::ActHelpExecute()
{
    // A missing manual, or no program for it, once simply did nothing.
    const auto manual = platform::FindFileNoCase(programFolder_, "ORTAMIR10.pdf");
    if (!manual) {
        ShowMessage(QStringLiteral("Руководство пользователя не установлено: в папке программы ")
            + QString::fromStdString(programFolder_.string()) + QStringLiteral(" нет файла ORTAMIR10.pdf."));
        return;
    }
    const QString path = QString::fromStdString(manual->string());
    if (!ShellOpen(path))
        ShowMessage(QStringLiteral("Не удалось открыть руководство пользователя ") + path
            + QStringLiteral(": не найдена программа для файлов этого типа."));
}

void TFormMain::ActExitExecute()
{
    close();
}

bool TFormMain::SaveCatalogues()
{
    TOvCatalogueForm* forms[] = { FormWiresBase, FormTransBase, FormTransVdtBase };
    for (TOvCatalogueForm* form : forms) {
        if (!form)
            continue;
        try {
            form->SaveIfChanged();
        } catch (const std::exception& e) {
            // Closing now would lose the catalogue's changes: the user decides.
            if (!ConfirmWarning(ExceptionText(e)
                    + QStringLiteral("\r\n\r\nИзменения справочника будут потеряны. Закрыть программу?")))
                return false;
        }
    }
    return true;
}

bool TFormMain::FormCloseQuery()
{
    if (!ConfirmWarning(QStringLiteral("Вы уверены, что хотите закрыть программу?")))
        return false;
    // A save the user asked for that was cancelled or failed keeps the program open.
    if (!AskToSaveChanges())
        return false;
    return SaveCatalogues();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // A calculation keeps the window responsive while the engine runs; the
    // window it works on cannot go away under it.
    if (calculating_) {
        event->ignore();
        return;
    }
    bool mayClose = false;
    RunGuarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
}
