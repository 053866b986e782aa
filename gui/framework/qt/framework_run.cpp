// SPDX-License-Identifier: MIT
#include "qt/framework_run.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPixmap>

#include <cstring>

#include "qt/dialog_style.h"
#include "qt/icon_images.h"
#include "resources.h"

namespace carrier {
namespace {

FrameworkRun* running = nullptr;

const char* version_string(const VersionBlock& version, const char* name)
{
    for (const VersionString& entry : version.strings)
        if (std::strcmp(entry.name, name) == 0) return entry.value;
    return "";
}

}  // namespace

QLocale resource_locale(WORD language)
{
    struct Known {
        WORD id;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static constexpr Known known[] = {
        {0x0407, QLocale::German, QLocale::Germany},        {0x0C07, QLocale::German, QLocale::Austria},
        {0x0807, QLocale::German, QLocale::Switzerland},    {0x0409, QLocale::English, QLocale::UnitedStates},
        {0x0809, QLocale::English, QLocale::UnitedKingdom},
    };
    for (const Known& k : known)
        if (k.id == language) return QLocale(k.language, k.territory);
    return QLocale::c();
}

FrameworkRun::FrameworkRun()
{
    running = this;
    const ResourceScript& resources = AfxGetResourceScript();
    // The toolkit's texts, and the sizes, dates and file types in its file
    // dialogs, speak the resources' language, whatever the user's locale.
    const QLocale language = resource_locale(resources.language);
    QLocale::setDefault(language);
    // Wayland's app id: desktops find the entry, its icon and its launcher
    // by it (X11's class is set with each window, see announce_class).
    QGuiApplication::setDesktopFileName(QStringLiteral(KABO_DESKTOP_ID));
    if (framework_texts_.load(language, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&framework_texts_);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::setStyle(new DialogStyle);  // the application owns it
    if (resources.version != nullptr) {
        QCoreApplication::setApplicationVersion(QString::fromUtf8(version_string(*resources.version, "FileVersion")));
        QCoreApplication::setOrganizationName(QString::fromUtf8(version_string(*resources.version, "CompanyName")));
    }
    trace_ = EventTrace::from_environment();
}

FrameworkRun::~FrameworkRun()
{
    if (running == this) running = nullptr;
}

FrameworkRun* FrameworkRun::current() { return running; }

HICON FrameworkRun::icon(UINT id, int size)
{
    if (auto found = icons_.find(id); found != icons_.end()) return &found->second;
    const IconResource* icon = AfxFindIcon(id);
    if (icon == nullptr || icon->images.empty()) return nullptr;
    const IconImage* chosen = &icon->images.front();
    for (const IconImage& image : icon->images)
        if (image.width == size) chosen = &image;
    return &icons_.emplace(id, sharp_icon(to_image(*chosen))).first->second;
}

}  // namespace carrier
