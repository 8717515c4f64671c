// What the customer and item list commands need from the main window: the
// window their dialogs open over, the program's database, and the address
// page a customer fills and is stored from.
#pragma once

class QWidget;
struct TMainState;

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

    // The session, whose document's header holds the addressee.
    virtual TMainState& Session() = 0;
    // Takes the address page's fields into the header, as before printing.
    virtual void ReadAddress() = 0;
    // Shows the header's fields on the address page.
    virtual void ShowAddress() = 0;
};
