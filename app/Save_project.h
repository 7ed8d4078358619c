#pragma once
// TFormSave_Project: the question shown when a changed project is about to be
// left (closing the program, a new project, opening another). Its result is
// mrOk (1, "ОК": save first), mrNo ("Нет": go on without saving) or mrCancel
// (2, "Отмена": stay where you are); Escape and closing the window count as
// "Отмена". Once there was no "Нет", and "Отмена" threw the changes away.

#include <QDialog>

class TVcLabel;
class TVcButton;

class TFormSave_Project : public QDialog {
    Q_OBJECT
public:
    explicit TFormSave_Project(QWidget* mainWindow = nullptr);
    ~TFormSave_Project() override;

    TVcLabel* Label1() const { return label_; }
    TVcButton* ButOK() const { return ok_; }
    TVcButton* ButNo() const { return no_; }
    TVcButton* ButCancel() const { return cancel_; }

    // Fills the question in the current language; showing does it too.
    void Prepare();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TVcLabel* label_;
    TVcButton* ok_;
    TVcButton* no_;
    TVcButton* cancel_;
};

extern TFormSave_Project* FormSave_Project;
