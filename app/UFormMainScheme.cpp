// The main window's scheme page: the scheme view and the DXF export command.
#include "app/UFormMain.h"

#include "app/MessageService.h"
#include "app/Program.h"
#include "app/UWaitDlg.h"
#include "app/catalogues/OvTransBaseForm.h"
#include "app/dxf/SchemeDxf.h"
#include "app/scheme/SchemeView.h"
#include "model/StrUtils.h"

#include <QScrollBar>

#include <filesystem>

void TFormMain::CreateSchemeView()
{
    schemeView_ = new TSchemeView(CurrentProject);
    schemeView_->setObjectName(QStringLiteral("ImgView"));
    // The one focusable object of the page a screen reader had no name for.
    schemeView_->setAccessibleName(QStringLiteral("Схема сети"));
    schemeView_->setAccessibleDescription(QStringLiteral(
        "Схема редактируется мышью: двойной щелчок открывает элемент, правая кнопка - его меню, "
        "в режиме создания схемы щелчки создают элементы. С клавиатуры сеть вводится на странице "
        "\"Данные\"."));
    schemeView_->OnDrawError = [](const std::exception& e) { ShowError(ExceptionText(e)); };
    SetSchemeViewWidget(schemeView_);
    CreateSchemeEditing();
}

void TFormMain::SetFieldSize(model::TGridPoint extent)
{
    FieldExtent = extent;
    if (schemeView_)
        schemeView_->SetFieldSize(extent);
}

void TFormMain::ShowNewScheme()
{
    // The last project's scroll position once stayed: the view could show an
    // empty part of the new field, and the hit record named the last
    // project's elements.
    Hit = {};
    MoveMode = false;
    ConnectionStarted = false;
    if (!schemeView_)
        return;
    schemeView_->Painter().Move.On = false;
    schemeView_->Painter().HideDragLayer();
    schemeView_->horizontalScrollBar()->setValue(0);
    schemeView_->verticalScrollBar()->setValue(0);
}

void TFormMain::RefreshSchemeView()
{
    if (!schemeView_)
        return;
    schemeView_->Painter().TransList = FormTransBase ? &FormTransBase->List : nullptr;
    // Every change of the project ends here.
    schemeView_->Painter().ModelChanged();
    schemeView_->DrawScheme();
}

void TFormMain::ActCadExecute()
{
    TFileRequest request;
    request.Save = true;
    request.Title = QStringLiteral("Вывод в CAD - Ortamir10");
    request.Filter = QStringLiteral("CAD file(*.dxf)|*.dxf");
    request.FileName = QString::fromStdString(model::FileBaseName(projectFileName_.toStdString()));
    // The name as typed, with ".dxf" unless it ends so: cutting it at its
    // first "." once replaced another drawing without a word.
    const QString target = ChooseSaveTarget(request, QStringLiteral(".dxf"));
    if (target.isEmpty())
        return;
    const std::filesystem::path output(target.toStdString());
    {
        TWaitBoxScope wait(QStringLiteral("Вывод в AutoCAD"));
        static const model::TTransList noTransformers;
        dxf::ExportSchemeDxf(CurrentProject, FormTransBase ? FormTransBase->List : noTransformers, output);
    }
    // Without a program for drawings nothing opens; that once went unsaid.
    const QString path = QString::fromStdString(output.string());
    if (!ShellOpen(path))
        ShowMessage(QStringLiteral("Схема сохранена в файл ") + path
            + QStringLiteral(", но открыть её не удалось: не найдена программа для файлов этого типа."));
}
