#include "cwinapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <map>

#include "resources.h"

namespace {

CWinApp* the_app = nullptr;

}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) { the_app = this; }

CWinApp::~CWinApp()
{
    if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

HICON CWinApp::LoadIcon(UINT id) const
{
    // Icons live as long as the program, shared by every window that shows them.
    static std::map<UINT, QIcon> loaded;
    if (auto found = loaded.find(id); found != loaded.end()) return &found->second;
    const IconResource* icon = AfxFindIcon(id);
    if (icon == nullptr) return nullptr;
    const int large = GetSystemMetrics(SM_CXICON);
    const IconImage* chosen = &icon->images.front();
    for (const IconImage& image : icon->images)
        if (image.width == large) chosen = &image;
    return &loaded.emplace(id, QIcon(QPixmap::fromImage(AfxIconImageToQImage(*chosen)))).first->second;
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return the_app; }

CWnd* AfxGetMainWnd() { return the_app != nullptr ? the_app->m_pMainWnd : nullptr; }

LPCTSTR AfxGetAppName() { return the_app != nullptr ? static_cast<LPCTSTR>(the_app->m_pszAppName) : ""; }

void AfxInitFramework(const char* programPath)
{
    // The framework speaks German, whatever the user's locale.
    static QTranslator framework_texts;
    if (framework_texts.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&framework_texts);
    }
    if (the_app != nullptr && the_app->m_pszAppName.IsEmpty() && programPath != nullptr) {
        the_app->m_pszAppName =
            QFile::encodeName(QFileInfo(QFile::decodeName(programPath)).completeBaseName()).constData();
    }
}

int AfxWinMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    AfxInitFramework(argc > 0 ? argv[0] : nullptr);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return 1;
    if (app->InitInstance() == FALSE) return 0;  // the program ends without a message loop
    return QApplication::exec();
}

int AfxMessageBox(LPCTSTR text, UINT type)
{
    CWnd* main = AfxGetMainWnd();
    QMessageBox box(main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd()
                                                                      : QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(AfxGetAppName()));
    box.setText(QString::fromUtf8(text));
    box.setIcon((type & 0x00F0) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
