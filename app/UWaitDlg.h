#pragma once
// TFormWait: the small tool window shown during long operations. Callers close
// it with close(); TWaitBoxScope closes it on every path, exceptions included.

#include <QDialog>

class TVcPanel;

class TFormWait : public QDialog {
    Q_OBJECT
public:
    explicit TFormWait(QWidget* mainWindow = nullptr);
    ~TFormWait() override;

    // The panel shows the text; the window is shown (not modal) and painted.
    void ShowText(const QString& text);
    TVcPanel* Panel() const { return panel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TVcPanel* panel_;
};

// The program's wait box (created at start-up); nullptr before and after.
extern TFormWait* FormWait;

// Shows the wait box with a text for the scope's life; also works when the
// program has no wait box (tests of single windows).
class TWaitBoxScope {
public:
    explicit TWaitBoxScope(const QString& text);
    ~TWaitBoxScope();
    void SetText(const QString& text);
    TWaitBoxScope(const TWaitBoxScope&) = delete;
    TWaitBoxScope& operator=(const TWaitBoxScope&) = delete;
};
