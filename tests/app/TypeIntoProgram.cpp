// Loaded into the real program with LD_PRELOAD by the end signal test: once
// the main window is up, types KESTRIN_TEST_TYPE into the field named
// KESTRIN_TEST_FIELD as key events (what a keyboard or an input method
// delivers), then creates the file KESTRIN_TEST_READY.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

QLineEdit* ShownField() {
    const QString name = qEnvironmentVariable("KESTRIN_TEST_FIELD");
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("fmMain"))
            return window->findChild<QLineEdit*>(name);
    return nullptr;
}

void TypeInto(QLineEdit* field, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void TypeOnceShown() {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        QLineEdit* field = ShownField();
        if (!field)
            return;
        poll->stop();
        TypeInto(field, qEnvironmentVariable("KESTRIN_TEST_TYPE"));
        QFile ready(qEnvironmentVariable("KESTRIN_TEST_READY"));
        if (!ready.open(QIODevice::WriteOnly))
            qFatal("cannot create the file that says the text is typed");
    });
    poll->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(TypeOnceShown)
