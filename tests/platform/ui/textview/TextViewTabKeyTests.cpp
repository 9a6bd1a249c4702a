// Tab in a text view that shares its window with other controls: an editable view keeps the key (a tab
// character), a read-only one passes the focus on.

#include "platform/ui/textview/TextViewTestSupport.h"

#include <QLineEdit>
#include <QVBoxLayout>

TEST(TextViewTabKey, TabIsTheViewsOwnWhileItCanBeEdited)
{
    struct Case {
        const char* what;
        bool editable;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool viewKeepsFocus;
    };
    const Case cases[] = {
        { "editable", true, Qt::NoModifier, QStringLiteral("\tab"), true },
        { "read-only", false, Qt::NoModifier, QStringLiteral("ab"), false },
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new qv::TextView;
        auto* field = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(field);
        view->setString(QStringLiteral("ab"));
        view->setEditable(c.editable);
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
        qv::test::turnEventLoop();
        ASSERT_TRUE(view->hasFocus()) << c.what;

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, c.modifiers);
        qv::test::turnEventLoop();
        EXPECT_EQ(view->string(), c.text) << c.what;
        EXPECT_EQ(view->hasFocus(), c.viewKeepsFocus) << c.what;
    }
}
