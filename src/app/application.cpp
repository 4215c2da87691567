#include "app/application.h"

#include "app/messages.h"
#include "app/pngicon.h"
#include "common/failure.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window asks for 宋体 (SimSun); fontconfig maps that name to a Latin font unless a
// language is asked for, so name the CJK families that may be installed instead.
void substituteChineseFonts()
{
    const QStringList cjkFamilies = {u"WenQuanYi Zen Hei"_s, u"Noto Sans CJK SC"_s,
                                     u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s,
                                     u"Droid Sans Fallback"_s};
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : cjkFamilies) {
        if (families.contains(family))
            installed << family;
    }
    if (installed.isEmpty())
        return;
    QFont::insertSubstitutions(u"宋体"_s, installed);
    QFont::insertSubstitutions(u"SimSun"_s, installed);
}

// One look for the window and the message boxes alike, whatever the desktop's theme: the
// Fusion style under the program's own style sheet.
void applyLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    // Without this, a font set on the window does not reach controls that were polished
    // before they had their final parent, as the pages of the page control are.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    QFile styleSheet(u":/quorvin.qss"_s);
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

} // namespace

QuorvinApplication::QuorvinApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application title, on the task-bar button and on every message box. No display
    // name of its own: Qt would append it to every window title.
    setApplicationName(u"Quorvin"_s);
    setWindowIcon(pngIcon(u":/icons/mainicon.png"_s));
    substituteChineseFonts();
    applyLook(*this);
}

bool QuorvinApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Failure &failure) {
        ShowErrorReport(failure.message());
    } catch (const std::exception &failure) {
        ShowErrorReport(QString::fromLocal8Bit(failure.what()));
    }
    return false;
}
