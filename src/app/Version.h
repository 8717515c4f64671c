// The about box: product name, version and the tool the program is built with.
#pragma once

#include <QDialog>

class TfmVersion final : public QDialog {
    Q_OBJECT

  public:
    explicit TfmVersion(QWidget* parent = nullptr);

  private:
    void Label2Click();
};
