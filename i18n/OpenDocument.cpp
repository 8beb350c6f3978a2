/*
 * Hands a file or mail address to the desktop and, when that fails, shows a message in the current
 * language. The viewer kind decides whether the file is checked first and which advice is shown;
 * it does not choose the program.
 */
#include "i18n/OpenDocument.h"

#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/util/AppDir.h"

namespace i18n {

bool OpenOrSay(const std::string& pathOrUri, Viewer viewer, const std::string& shownAs) {
    const std::string name = shownAs.empty() ? pathOrUri : shownAs;
    // A mail address is no path on disk, so the existence check would turn every one of them away.
    if (viewer != Viewer::Mail && !platform::FileExists(pathOrUri)) {
        platform::Application->Desk().MessageBox(Text("desktop.file_missing") + "\n" + name, "TORVAN");
        return false;
    }
    if (platform::Application->OpenDocument(pathOrUri)) return true;
    switch (viewer) {
        case Viewer::Pdf:
            platform::Application->Desk().MessageBox(
                Text("desktop.no_pdf_viewer") + "\n" + Text("desktop.file") + " " + name, "TORVAN");
            break;
        case Viewer::Image:
            platform::Application->Desk().MessageBox(
                Text("desktop.no_image_viewer") + "\n" + Text("desktop.file") + " " + name, "TORVAN");
            break;
        case Viewer::Mail:
            platform::Application->Desk().MessageBox(Text("desktop.no_mail_program") + "\n" + name, "TORVAN");
            break;
    }
    return false;
}

}  // namespace i18n
