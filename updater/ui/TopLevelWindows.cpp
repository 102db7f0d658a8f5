/*
 * Looks for a window by exact title over its own short-lived X connection. For each screen it
 * reads the client list from the root window, then each listed window's name, until one matches. A
 * failed request yields an empty result rather than an error, so a missing list simply means no
 * match.
 */
#include "updater/ui/TopLevelWindows.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // The 1 means only-if-exists: a name that no client has interned gives XCB_ATOM_NONE instead
    // of creating an atom.
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

QByteArray property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, uint32_t maxLongs)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, maxLongs), nullptr);
    QByteArray out;
    if (r && r->type != XCB_ATOM_NONE)
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return out;
}

} // namespace

bool TopLevelWindowExists(const QString &title)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // A failed connection still comes back as an object that must be released, hence the
    // disconnect before returning.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    bool found = false;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t wmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const QByteArray wanted = title.toUtf8();
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup); it.rem && !found; xcb_screen_next(&it)) {
        const QByteArray list = property(c, it.data->root, clientList, XCB_ATOM_WINDOW, 65536);
        const auto *windows = reinterpret_cast<const xcb_window_t *>(list.constData());
        // The list is raw bytes holding 32-bit window ids, so 12 bytes give 3 windows.
        const qsizetype count = list.size() / qsizetype(sizeof(xcb_window_t));
        for (qsizetype i = 0; i < count && !found; ++i) {
            QByteArray name = property(c, windows[i], wmName, utf8, 1024);
            // Windows without a UTF-8 name are looked up by the older WM_NAME property.
            if (name.isEmpty())
                name = property(c, windows[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 1024);
            found = name == wanted;
        }
    }
    xcb_disconnect(c);
    return found;
}
