// What the customer and item list commands need from the main window: the
// window their dialogs open over and the program's database.
#pragma once

class QWidget;

namespace db {
class ISqlConnection;
}

class MasterCommandHost {
  public:
    virtual ~MasterCommandHost() = default;

    virtual QWidget* DialogParent() = 0;
    // The program's database, opened on first use; raises db::SqlError or
    // commandsupport::Failure when it cannot be opened.
    virtual db::ISqlConnection& Database() = 0;
};
