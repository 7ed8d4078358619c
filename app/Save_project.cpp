/*
 * Builds a small modal question with three buttons and registers it in the global
 * FormSave_Project, through which callers reach it. Each showing refreshes the text and centres
 * the box before the base class handles the event. The answer is the dialog's result code.
 */
#include "app/Save_project.h"

#include "app/Localization.h"
#include "controls/buttons/VcButtons.h"
#include "controls/drawing/VcCommon.h"
#include "controls/labels/VcLabel.h"

TFormSave_Project* FormSave_Project = nullptr;

TFormSave_Project::TFormSave_Project(QWidget* mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("FormSave_Project"));
    setWindowTitle(QStringLiteral("Ortamir10"));
    // The fixed size matches the coordinates below: the label takes 4 + 295 + 4 = 303 pixels
    // across.
    setFixedSize(303, 86);
    label_ = new TVcLabel(this);
    label_->SetAutoSize(false);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setFont(MakeFont(QStringLiteral("Arial"), -16));
    label_->SetAlignment(TAlignment::taCenter);
    label_->SetLayout(TTextLayout::tlCenter);
    label_->setGeometry(4, 4, 295, 44);
    ok_ = new TVcButton(this);
    ok_->setObjectName(QStringLiteral("ButOK"));
    ok_->SetCaption(QStringLiteral("ОК"));
    ok_->SetModalResult(mrOk);
    ok_->SetDefault(true);
    ok_->setGeometry(19, 53, 80, 25);
    no_ = new TVcButton(this);
    no_->setObjectName(QStringLiteral("ButNo"));
    no_->SetCaption(QStringLiteral("Нет"));
    no_->SetModalResult(mrNo);
    no_->setGeometry(112, 53, 80, 25);
    cancel_ = new TVcButton(this);
    cancel_->setObjectName(QStringLiteral("ButCancel"));
    cancel_->SetCaption(QStringLiteral("Отмена"));
    cancel_->SetModalResult(mrCancel);
    cancel_->SetCancel(true);
    cancel_->setGeometry(205, 53, 80, 25);
    // The first instance registers itself; a later one leaves the pointer alone, and the
    // destructor clears it only for the registered one.
    if (!FormSave_Project)
        FormSave_Project = this;
}

TFormSave_Project::~TFormSave_Project()
{
    if (FormSave_Project == this)
        FormSave_Project = nullptr;
}

void TFormSave_Project::Prepare()
{
    label_->SetCaption(IsEnglish()
            ? QStringLiteral("Changes have been done to the project.\nSave the project?")
            : QStringLiteral("В проекте были сделаны изменения.\nСохранить проект?"));
}

void TFormSave_Project::reject()
{
    // QDialog's own reject would finish with 0, not mrCancel. Escape and the window's close button
    // both arrive here.
    done(mrCancel);
}

void TFormSave_Project::showEvent(QShowEvent* event)
{
    Prepare();
    // With the main window's centre at (500, 400), the corner goes to (500 - 151, 400 - 43) =
    // (349, 357).
    if (QWidget* main = parentWidget())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
