#pragma once
// The catalogue window over one catalogue list and its record dialog. The
// record dialog is the program-wide one when it exists (created at start-up),
// else one of the window's own.

#include "app/MessageService.h"
#include "app/catalogues/OvCatalogueForm.h"

#include <memory>

template<class TList, class TRecord, class TEditForm> class TOvCatalogueFormOf : public TOvCatalogueForm {
public:
    using TOvCatalogueForm::TOvCatalogueForm;

    // The catalogue; lives as long as the window.
    TList List;

    // The record at SelectedRow, or a new blank record when the list is empty.
    TRecord CurrentRecord() const
    {
        if (List.Count() == 0 || SelectedRow < 0 || SelectedRow >= List.Count())
            return TRecord {};
        return List.Items(SelectedRow);
    }

protected:
    virtual TEditForm* GlobalEditForm() const = 0;

    TEditForm& EditForm()
    {
        if (TEditForm* global = GlobalEditForm())
            return *global;
        if (!ownEditForm_)
            ownEditForm_ = std::make_unique<TEditForm>(parentWidget());
        return *ownEditForm_;
    }

    int RecordCount() const override { return List.Count(); }

    bool CreateRecord() override
    {
        TRecord record {};
        TEditForm& form = EditForm();
        form.setWindowTitle(QStringLiteral("Добавление"));
        form.ShowRecord(record);
        form.TakeAllAsTyped();
        if (ShowModal(form) != mrOk)
            return false;
        form.StoreRecord(record);
        List.Add(record);
        return true;
    }

    bool EditRecord(int index) override
    {
        TEditForm& form = EditForm();
        form.setWindowTitle(QStringLiteral("Изменение"));
        form.ShowRecord(List.Items(index));
        if (ShowModal(form) != mrOk)
            return false;
        form.StoreRecord(List.Items(index));
        return true;
    }

    void DeleteRecord(int index) override { List.Delete(index); }
    void LoadFrom(const std::filesystem::path& path) override { List.LoadFromFile(path); }
    void SaveTo(const std::filesystem::path& path) override { List.SaveToFile(path); }

private:
    std::unique_ptr<TEditForm> ownEditForm_;
};
