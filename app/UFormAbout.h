#pragma once
// TFormAbout: "О программе". A click anywhere on the box closes it.

#include <QDialog>

class TVcLabel;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* mainWindow = nullptr);
    ~TFormAbout() override;

    TVcLabel* ProductName() const { return productName_; }
    TVcLabel* Subtitle() const { return subtitle_; }
    TVcLabel* Version() const { return version_; }
    TVcLabel* Developer() const { return developer_; }

    // Fills the labels; showing does it too.
    void Prepare();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVcLabel* productName_;
    TVcLabel* subtitle_;
    TVcLabel* version_;
    TVcLabel* developer_;
};

// The project file's format version (460) as the About box shows it: "4.6".
QString ProgramVersionText();

extern TFormAbout* FormAbout;
