// Kestrin: estimates, delivery slips and invoices for a small business.
#include "app/Startup.h"
#include "platform/widgets/KestrinApp.h"

int main(int argc, char** argv)
{
    KestrinApp app(argc, argv);
    return RunKestrin();
}
