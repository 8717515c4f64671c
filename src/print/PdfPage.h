// The page a PDF is written on and the dots per inch it is drawn at.
#pragma once

#include <QPageLayout>

struct TPdfPage {
    QPageLayout Layout;
    int Resolution = 1200;
};
